// comm.crc computed by the driver itself: the bytes go into a host variable
// as hexadecimal text and the catalogue command of that name runs on them,
// so a script never trusts a second CRC implementation.
#pragma once

#include "IDeviceCtrl.h"
#include "lua/ByteHelpers.h"
#include "tool/VariableHost.h"

namespace comm_lua {

class DriverCrc final : public CrcSource {
public:
    // Both must outlive this object.
    DriverCrc(IDeviceCtrl& device, comm_host::VariableHost& host) : device_(device), host_(host) {}

    bool crc(const std::string& name, const std::string& bytes, std::uint32_t& value, std::string& error) override;

private:
    IDeviceCtrl& device_;
    comm_host::VariableHost& host_;
};

}  // namespace comm_lua
