// The parts of the port that only the workbench uses: modem lines, break,
// a change of rate, and reopening after the device went away.
#include <termios.h>
#include <unistd.h>

#include "port/LineSetup.h"
#include "port/SerialPort.h"

namespace comm_host {
namespace {

bool levelOn(PortSettings::Level level) { return level == PortSettings::Level::On; }

}  // namespace

bool SerialPort::applyModemLevels(std::string& error) {
    if (settings_.rts != PortSettings::Level::Keep &&
        !comm_host::setModemLine(fd_, ModemLine::Rts, levelOn(settings_.rts), error))
        return false;
    if (settings_.dtr != PortSettings::Level::Keep &&
        !comm_host::setModemLine(fd_, ModemLine::Dtr, levelOn(settings_.dtr), error))
        return false;
    return true;
}

bool SerialPort::setModemLine(ModemLine line, bool on, std::string& error) {
    if (failed_) {
        error = failure_;
        return false;
    }
    if (!comm_host::setModemLine(fd_, line, on, error)) return false;
    // Kept, so that a reopened port comes back with the lines as they were left.
    (line == ModemLine::Rts ? settings_.rts : settings_.dtr) = on ? PortSettings::Level::On : PortSettings::Level::Off;
    return true;
}

bool SerialPort::sendBreak(unsigned int ms, std::string& error) {
    if (failed_) {
        error = failure_;
        return false;
    }
    return comm_host::sendBreak(fd_, ms, error);
}

bool SerialPort::setBaud(int baud, std::string& error) {
    if (failed_) {
        error = failure_;
        return false;
    }
    PortSettings wanted = settings_;
    wanted.baud = baud;
    error = checkSettings(wanted);
    if (error.empty() && configureLine(fd_, wanted, error)) {
        settings_ = wanted;
        return true;
    }
    std::string ignored;
    configureLine(fd_, settings_, ignored);  // back to the rate that worked
    return false;
}

bool SerialPort::reopen(std::string& error) {
    // The dead descriptor goes first: while it is open, the kernel keeps the
    // old device's name and gives the adapter that comes back another one.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    std::unique_ptr<SerialPort> fresh = open(path_, settings_, error);
    if (!fresh) return false;
    fd_ = fresh->fd_;
    fresh->fd_ = -1;
    savedSettings_ = std::move(fresh->savedSettings_);
    readAhead_.clear();
    readAheadStart_ = 0;
    stopTail_.clear();
    failed_ = false;
    failure_.clear();
    return true;
}

}  // namespace comm_host
