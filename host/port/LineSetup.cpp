/*
 * Checks port settings and applies them to an open terminal through termios. configureLine calls
 * checkSettings first, so its later steps can rely on valid values. It then edits the attributes
 * it read from the device and writes them back in one call. A rate with a table code goes in with
 * that write; any other rate follows by number through setAnyBaudRate.
 */
#include "port/LineSetup.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "port/ArbitraryBaud.h"

namespace comm_host {
namespace {

struct BaudRate {
    int rate;
    speed_t code;
};

// The last entry has to stay the highest, since checkSettings quotes it as the upper limit. The
// guarded entries exist only where termios.h defines their constants.
constexpr BaudRate baudRates[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400},
#ifdef B460800
    {460800, B460800},
#endif
#ifdef B921600
    {921600, B921600},
#endif
#ifdef B1000000
    {1000000, B1000000},
#endif
#ifdef B2000000
    {2000000, B2000000},
#endif
#ifdef B4000000
    {4000000, B4000000},
#endif
};

// Leaves code untouched when the rate is not in the table; configureLine relies on that to keep
// its B38400 default.
bool baudCode(int rate, speed_t& code) {
    for (const BaudRate& b : baudRates) {
        if (b.rate == rate) {
            code = b.code;
            return true;
        }
    }
    return false;
}

// The default case stands for 8, the one other value checkSettings lets through.
tcflag_t sizeFlag(int dataBits) {
    switch (dataBits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        default: return CS8;
    }
}

bool isPseudoTerminal(int fd) {
    const char* name = ttyname(fd);
    return name != nullptr && std::strncmp(name, "/dev/pts/", 9) == 0;
}

}  // namespace

std::string checkSettings(const PortSettings& settings) {
    speed_t code{};
    // A table rate passes without the range test. Where rates can be set by number, 250000 passes
    // by its range, while 20 is below MIN_BAUD and refused.
    if (!baudCode(settings.baud, code) &&
        (!anyBaudRateSupported() || settings.baud < MIN_BAUD || settings.baud > MAX_BAUD)) {
        if (!anyBaudRateSupported())
            return "unsupported baud rate " + std::to_string(settings.baud) + " (use a standard rate from 50 to " +
                   std::to_string(std::prev(std::end(baudRates))->rate) + ")";
        return "unsupported baud rate " + std::to_string(settings.baud) + " (use " + std::to_string(MIN_BAUD) +
               " to " + std::to_string(MAX_BAUD) + ")";
    }
    if (settings.dataBits < 5 || settings.dataBits > 8) {
        return "unsupported data bits " + std::to_string(settings.dataBits) + " (use 5, 6, 7 or 8)";
    }
    if (settings.parity != 'N' && settings.parity != 'E' && settings.parity != 'O') {
        return std::string("unsupported parity '") + settings.parity + "' (use N, E or O)";
    }
    if (settings.stopBits != 1 && settings.stopBits != 2) {
        return "unsupported stop bits " + std::to_string(settings.stopBits) + " (use 1 or 2)";
    }
    return {};
}

bool configureLine(int fd, const PortSettings& settings, std::string& error) {
    error = checkSettings(settings);
    if (!error.empty()) return false;

    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        error = errno == ENOTTY ? "not a serial port" : std::string("cannot read line settings: ") + std::strerror(errno);
        return false;
    }
    cfmakeraw(&tio);
    // A rate outside the table is set by number once the rest is in place;
    // until then the line runs at a table rate.
    speed_t code = B38400;
    const bool standardRate = baudCode(settings.baud, code);
    cfsetispeed(&tio, code);
    cfsetospeed(&tio, code);

    // CSIZE is a field of several bits and cfmakeraw has just set it to CS8, so it must be cleared
    // before another size is ORed in: CS7 on top of CS8 would still read as CS8.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= sizeFlag(settings.dataBits) | CLOCAL | CREAD;
    // Odd parity takes both flags: PARENB turns parity on, PARODD alone only selects its kind.
    if (settings.parity != 'N') tio.c_cflag |= PARENB;
    if (settings.parity == 'O') tio.c_cflag |= PARODD;
    if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;

    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (settings.flow == PortSettings::Flow::RtsCts) tio.c_cflag |= CRTSCTS;
    if (settings.flow == PortSettings::Flow::XonXoff) tio.c_iflag |= IXON | IXOFF;

    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    bool applied = tcsetattr(fd, TCSANOW, &tio) == 0;
    // Some kernels' pseudo-terminals refuse any character frame but 8 data
    // bits without parity, though a pty has no wire to frame. A simulated
    // device times its characters by the settings themselves, so there the
    // pty keeps the frame it takes and the rest of the settings apply.
    if (!applied && errno == EINVAL && isPseudoTerminal(fd)) {
        // Only the size and parity bits give way; stop bits, flow control and the rate stay as set
        // above.
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD);
        tio.c_cflag |= CS8;
        applied = tcsetattr(fd, TCSANOW, &tio) == 0;
    }
    if (!applied) {
        error = std::string("cannot apply line settings: ") + std::strerror(errno);
        return false;
    }
    // The rate by number comes last because the tcsetattr above would otherwise overwrite it with
    // the table rate.
    return standardRate || setAnyBaudRate(fd, settings.baud, error);
}

}  // namespace comm_host
