// comm.crc computed by the driver itself: the bytes go into a host variable
// as hexadecimal text and the catalogue command of that name runs on them,
// so a script never trusts a second CRC implementation.
#pragma once

#include <memory>

#include "IDeviceCtrl.h"
#include "lua/ByteHelpers.h"
#include "tool/DriverLibrary.h"
#include "tool/VariableHost.h"

namespace comm_lua {

// Like every call on a device, a computation must not overlap another call
// on the same device: a Lua state on another thread (a scripted simulated
// device, say) takes a DeviceOfItsOwnCrc.
class DriverCrc final : public CrcSource {
public:
    // Both must outlive this object.
    DriverCrc(IDeviceCtrl& device, comm_host::VariableHost& host) : device_(device), host_(host) {}

    bool crc(const std::string& name, const std::string& bytes, std::uint32_t& value, std::string& error) override;

private:
    IDeviceCtrl& device_;
    comm_host::VariableHost& host_;
};

// A DriverCrc on a device of its own, with no port and its own variables.
class DeviceOfItsOwnCrc final : public CrcSource {
public:
    // `driver` must outlive this object. Check ready() before use.
    explicit DeviceOfItsOwnCrc(const comm_host::DriverLibrary& driver);
    ~DeviceOfItsOwnCrc() override;
    DeviceOfItsOwnCrc(const DeviceOfItsOwnCrc&) = delete;
    DeviceOfItsOwnCrc& operator=(const DeviceOfItsOwnCrc&) = delete;

    // False when the driver made no device.
    bool ready() const { return crc_ != nullptr; }
    bool crc(const std::string& name, const std::string& bytes, std::uint32_t& value, std::string& error) override;

private:
    const comm_host::DriverLibrary& driver_;
    comm_host::VariableHost host_;
    IDeviceCtrl* device_ = nullptr;
    std::unique_ptr<DriverCrc> crc_;
};

}  // namespace comm_lua
