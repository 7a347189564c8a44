/*
 * Runs a libmodbus RTU slave on a background thread, with its serial port on the first end of a
 * PtyCable and the client on the second. start() builds everything in one State and launches the
 * thread last; serve() then waits for requests and answers them from the register map. The map is
 * shared with holding() under mapLock, and the answer count is atomic. stop() wakes the thread
 * through a pipe and joins it before the cable stops.
 */
#include "tests/support/ModbusRtuPeer.h"

#include <modbus.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "tests/support/PtyCable.h"

namespace testing_support {

// Whatever start() had acquired when it fails is released here. The destructor body runs before
// the members are destroyed, so the serial port closes while the cable still exists. The thread
// must be joined by then, because destroying a joinable std::thread terminates the program.
struct ModbusRtuPeer::State {
    std::unique_ptr<PtyCable> cable;
    modbus_t* context = nullptr;
    modbus_mapping_t* map = nullptr;
    mutable std::mutex mapLock;
    std::atomic<std::size_t> answered{0};
    int stopPipe[2] = {-1, -1};
    std::thread server;

    ~State() {
        if (context != nullptr) {
            modbus_close(context);
            modbus_free(context);
        }
        if (map != nullptr) modbus_mapping_free(map);
        for (int fd : stopPipe)
            if (fd >= 0) ::close(fd);
    }

    void serve() {
        uint8_t request[MODBUS_RTU_MAX_ADU_LENGTH];
        const int fd = modbus_get_socket(context);
        for (;;) {
            pollfd p[2] = {{fd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The stop byte is not read out of the pipe, so the pipe stays readable and each later
            // poll sees the stop too.
            if (p[1].revents != 0) return;
            if ((p[0].revents & POLLIN) == 0) {
                // Nothing to read but an event: do not spin on it.
                pollfd s{stopPipe[0], POLLIN, 0};
                if (::poll(&s, 1, 10) > 0) return;
                continue;
            }
            // A whole request, or -1 for a bad CRC, a timeout inside the
            // frame or a frame for another slave; libmodbus flushes those.
            const int length = modbus_receive(context, request);
            if (length <= 0) continue;
            // Held across the whole reply because a write request changes the map while it is
            // being answered; holding() therefore sees the registers before or after a request,
            // not halfway through.
            std::lock_guard<std::mutex> hold(mapLock);
            if (modbus_reply(context, request, length, map) >= 0) ++answered;
        }
    }
};

std::unique_ptr<ModbusRtuPeer> ModbusRtuPeer::start(const ModbusRtuSettings& settings, std::string& error) {
    auto state = std::make_unique<State>();
    state->cable = PtyCable::make(error);
    if (!state->cable) return nullptr;
    state->context = modbus_new_rtu(state->cable->firstPath().c_str(), settings.baud, settings.parity,
                                    settings.dataBits, settings.stopBits);
    if (state->context == nullptr) {
        error = std::string("modbus_new_rtu: ") + modbus_strerror(errno);
        return nullptr;
    }
    if (modbus_set_slave(state->context, settings.address) != 0 || modbus_connect(state->context) != 0) {
        error = std::string("libmodbus slave on ") + state->cable->firstPath() + ": " + modbus_strerror(errno);
        return nullptr;
    }
    const auto count = static_cast<int>(settings.holdingRegisters.size());
    // Holding registers start at address 0; the three other tables have size zero.
    state->map = modbus_mapping_new_start_address(0, 0, 0, 0, 0, count, 0, 0);
    if (state->map == nullptr) {
        error = std::string("modbus_mapping_new: ") + modbus_strerror(errno);
        return nullptr;
    }
    for (int i = 0; i < count; ++i) state->map->tab_registers[i] = settings.holdingRegisters[static_cast<size_t>(i)];
    if (::pipe(state->stopPipe) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    // The State stays at the same heap address when its unique_ptr moves into the peer, so the
    // thread's raw pointer remains valid.
    State* server = state.get();
    state->server = std::thread([server] { server->serve(); });
    return std::unique_ptr<ModbusRtuPeer>(new ModbusRtuPeer(std::move(state)));
}

ModbusRtuPeer::ModbusRtuPeer(std::unique_ptr<State> state) : state_(std::move(state)) {}

ModbusRtuPeer::~ModbusRtuPeer() { stop(); }

const std::string& ModbusRtuPeer::clientPath() const { return state_->cable->secondPath(); }

void ModbusRtuPeer::stop() {
    if (state_->server.joinable()) {
        const char byte = 0;
        while (::write(state_->stopPipe[1], &byte, 1) < 0 && errno == EINTR) {
        }
        state_->server.join();
    }
    // Stopped after the join, so the relay still carries a reply the slave is finishing.
    state_->cable->stop();
}

std::size_t ModbusRtuPeer::requestsAnswered() const { return state_->answered.load(); }

std::uint16_t ModbusRtuPeer::holding(std::size_t index) const {
    std::lock_guard<std::mutex> hold(state_->mapLock);
    // An index past the map gives 0, which looks the same as a register holding 0.
    return index < static_cast<std::size_t>(state_->map->nb_registers) ? state_->map->tab_registers[index] : 0;
}

std::vector<std::uint16_t> ModbusRtuPeer::simulatorRegisters() {
    std::vector<std::uint16_t> registers;
    for (std::uint16_t n = 0; n < 16; ++n) registers.push_back(static_cast<std::uint16_t>(100 * (n + 1)));
    return registers;
}

}  // namespace testing_support
