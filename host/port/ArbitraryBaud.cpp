// Kept apart from LineSetup.cpp: <asm/termbits.h> defines its own struct
// termios, which clashes with the C library's <termios.h>.
#include "port/ArbitraryBaud.h"

#if defined(__linux__)
#include <asm/termbits.h>
#include <sys/ioctl.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace comm_host {

#if defined(__linux__) && defined(BOTHER) && defined(TCGETS2)

bool anyBaudRateSupported() { return true; }

bool setAnyBaudRate(int fd, int baud, std::string& error) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0) {
        error = std::string("cannot read the line's rate: ") + std::strerror(errno);
        return false;
    }
    // The CBAUD bits select the output rate, the same bits shifted by IBSHIFT the input rate. Both
    // fields are cleared first, because leftover code bits would combine with BOTHER into a
    // different selector.
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &tio) != 0) {
        error = "the device refuses " + std::to_string(baud) + " baud: " + std::strerror(errno);
        return false;
    }
    // The set call can succeed and still leave another rate, so the result is read back.
    // Multiplying by 50 tests 2 % in whole numbers: at 250000 baud a difference of 5000 gives
    // exactly 250000 and passes, 5001 gives 250050 and is refused.
    const int actual = currentBaudRate(fd);
    if (actual <= 0 || std::abs(actual - baud) * 50 > baud) {
        error = "the device cannot run at " + std::to_string(baud) + " baud (it set " + std::to_string(actual) + ")";
        return false;
    }
    return true;
}

int currentBaudRate(int fd) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0) return 0;
    return static_cast<int>(tio.c_ospeed);
}

#else

bool anyBaudRateSupported() { return false; }

bool setAnyBaudRate(int, int baud, std::string& error) {
    error = "unsupported baud rate " + std::to_string(baud) + " (this system takes only the standard rates)";
    return false;
}

int currentBaudRate(int) { return 0; }

#endif

}  // namespace comm_host
