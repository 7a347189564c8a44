// A real Modbus RTU slave, made with libmodbus, at one end of a PtyCable:
// a client (comm-host, or a port object in a test) opens clientPath() as its
// serial device. Holding registers only, as many as the map given; libmodbus
// answers every function it knows with its own replies and exceptions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct ModbusRtuSettings {
    int address = 1;
    std::vector<std::uint16_t> holdingRegisters;  // register n at index n
    int baud = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
};

class ModbusRtuPeer {
public:
    // Serving once this returns. nullptr and a one-line reason on failure.
    static std::unique_ptr<ModbusRtuPeer> start(const ModbusRtuSettings& settings, std::string& error);
    ~ModbusRtuPeer();  // stops
    ModbusRtuPeer(const ModbusRtuPeer&) = delete;
    ModbusRtuPeer& operator=(const ModbusRtuPeer&) = delete;

    // The serial device path for the client.
    const std::string& clientPath() const;
    // Ends the slave and the cable; bounded (the slave looks at the stop
    // signal between requests and a request takes at most libmodbus's byte
    // timeout to arrive). Later calls do nothing.
    void stop();

    // Requests the slave has answered so far (exception replies included).
    std::size_t requestsAnswered() const;
    // A holding register as the slave holds it now (a write changes it).
    std::uint16_t holding(std::size_t index) const;

    // The map of the comm-host "modbus" simulated device: 16 registers,
    // register n holding 100 * (n + 1).
    static std::vector<std::uint16_t> simulatorRegisters();

private:
    struct State;
    explicit ModbusRtuPeer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace testing_support
