/*
 * Loads the driver, creates a device on the variable host and exposes both to Lua through the comm
 * table. Construction stops at the first failure with the reason in error_, and ready() turns true
 * only once the Lua state exists.
 */
#include "tests/support/LuaOnDriver.h"

namespace testing_support {

LuaOnDriver::LuaOnDriver(const std::string& driverPath, std::set<std::string> fixedVariables,
                         comm_lua::CheckStyle style)
    : checks(checkLines, style) {
    driver_ = comm_host::DriverLibrary::load(driverPath, error_);
    if (!driver_) return;
    device_ = driver_->createDevice("Comm", &host);
    if (device_ == nullptr) {
        error_ = "the driver made no device";
        return;
    }
    device_->InitDevice(nullptr, 0);
    session_ = std::make_unique<comm_host::Session>(*device_, host, reports, comm_host::ReportStyle{});
    crc_ = std::make_unique<comm_lua::DriverCrc>(*device_, host);
    context_.reset(new comm_lua::ScriptContext{*session_, host, crc_.get(), checks, [] { return std::string("gone"); },
                                               std::move(fixedVariables)});
    state_ = comm_lua::newLuaState();
    if (!state_) {
        error_ = "Lua cannot allocate its state";
        return;
    }
    // The registered functions work on the context, so it must outlive the state.
    comm_lua::registerCommTable(state_.get(), *context_);
}

LuaOnDriver::~LuaOnDriver() {
    state_.reset();  // before what its functions point to
    if (device_ != nullptr) {
        device_->CleanupDevice();
        // The driver that made the device destroys it, while its library is still loaded.
        driver_->destroyDevice(device_);
    }
}

}  // namespace testing_support
