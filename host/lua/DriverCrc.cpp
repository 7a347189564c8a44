/*
 * Computes a CRC by letting the driver's own command do it. The bytes go as hexadecimal text into
 * a temporary host variable, the device runs the named command on it, and the text left in a
 * second variable is parsed as the value. DeviceOfItsOwnCrc does the same on a device it creates
 * and destroys itself.
 */
#include "lua/DriverCrc.h"

#include <cctype>

namespace comm_lua {
namespace {

// A ':' can be in no name a user declares, so these never meet a script's
// variables; they exist only while the command runs.
const char* const DATA_VARIABLE = "crc:data";
const char* const RESULT_VARIABLE = "crc:result";

// Every catalogue name starts so, and no other keyword does: the check keeps
// a name like READ from running a command that touches the port.
bool looksLikeCatalogueName(const std::string& name) {
    // Ensures four characters to compare and at least one after the prefix.
    if (name.size() <= 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "CRC-"[i]) return false;
    // The name is pasted in front of "(", so a bracket, comma or zero byte in it would change the
    // command's arguments or its end.
    for (const char c : name)
        if (c == '(' || c == ')' || c == ',' || c == '\0' || std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

bool parseHexValue(const std::string& text, std::uint32_t& value) {
    // Eight digits fill 32 bits, so no shift loses a digit: "4B37" grows through 4, 75 and 1203 to
    // 19255.
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t result = 0;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
        result = result << 4 | static_cast<std::uint32_t>(digit);
    }
    value = result;
    return true;
}

}  // namespace

bool DriverCrc::crc(const std::string& name, const std::string& bytes, std::uint32_t& value, std::string& error) {
    const std::string unknown = "no catalogue CRC named '" + name + "' (names such as CRC-16/MODBUS, CRC-32)";
    if (!looksLikeCatalogueName(name)) {
        error = unknown;
        return false;
    }
    comm_host::NamedValue data{DATA_VARIABLE, {}};
    data.value.stringValue = toHex(bytes);
    host_.declare(data);
    host_.declare({RESULT_VARIABLE, {}});
    const std::string command = name + "(" + DATA_VARIABLE + "," + RESULT_VARIABLE + ")";
    const int result = device_.DevIOCtrl(command.c_str());
    const comm_host::Value* printed = host_.find(RESULT_VARIABLE);
    // Copied before the variables are forgotten, since the pointer refers to the host's value.
    // Forgetting comes before the result is judged, so the failure returns below leave nothing
    // behind.
    const std::string text = printed != nullptr ? printed->stringValue : std::string();
    host_.forget(DATA_VARIABLE);
    host_.forget(RESULT_VARIABLE);
    if (result == 2) {  // the magnitude of "no such keyword"
        error = unknown;
        return false;
    }
    if (result != 0 || !parseHexValue(text, value)) {
        error = name + " returned " + std::to_string(result) + " and stored '" + text + "'";
        return false;
    }
    return true;
}

DeviceOfItsOwnCrc::DeviceOfItsOwnCrc(const comm_host::DriverLibrary& driver) : driver_(driver) {
    device_ = driver_.createDevice("Comm", &host_);
    // crc_ stays empty then, and crc() reports the failure.
    if (device_ == nullptr) return;
    device_->InitDevice(nullptr, 0);
    crc_ = std::make_unique<DriverCrc>(*device_, host_);
}

DeviceOfItsOwnCrc::~DeviceOfItsOwnCrc() {
    // DriverCrc works on the device, so it goes first; the device is cleaned up before the driver
    // that made it destroys it.
    crc_.reset();
    if (device_ == nullptr) return;
    device_->CleanupDevice();
    driver_.destroyDevice(device_);
}

bool DeviceOfItsOwnCrc::crc(const std::string& name, const std::string& bytes, std::uint32_t& value,
                            std::string& error) {
    if (!crc_) {
        error = "the driver made no device to compute with";
        return false;
    }
    return crc_->crc(name, bytes, value, error);
}

}  // namespace comm_lua
