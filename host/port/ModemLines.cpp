#include "port/ModemLines.h"

#include <sys/ioctl.h>
#include <time.h>

#include <cerrno>
#include <cstring>

namespace comm_host {
namespace {

std::string reasonFor(int error) {
    if (error == ENOTTY || error == EINVAL) return "the device has no modem control lines (a pseudo-terminal has none)";
    return std::strerror(error);
}

void sleepMs(unsigned int ms) {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace

const char* modemLineName(ModemLine line) { return line == ModemLine::Rts ? "RTS" : "DTR"; }

bool setModemLine(int fd, ModemLine line, bool on, std::string& error) {
    int bits = line == ModemLine::Rts ? TIOCM_RTS : TIOCM_DTR;
    if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
    error = std::string("cannot set ") + modemLineName(line) + (on ? " on: " : " off: ") + reasonFor(errno);
    return false;
}

// TIOCSBRK/TIOCCBRK rather than tcsendbreak: the latter's duration is in
// units the C library chooses (a quarter to half a second on Linux), while a
// device's reset or wake-up break is given in milliseconds.
bool sendBreak(int fd, unsigned int ms, std::string& error) {
    if (ioctl(fd, TIOCSBRK) != 0) {
        error = std::string("cannot send a break: ") + reasonFor(errno);
        return false;
    }
    sleepMs(ms);
    if (ioctl(fd, TIOCCBRK) != 0) {
        error = std::string("cannot end the break: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace comm_host
