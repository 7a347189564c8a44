/*
 * Recognises the serial line directives and carries them out on the port. The argument is checked
 * before the port is touched, so a malformed one changes nothing on the line; a port failure
 * returns false with the text the port left in the error string.
 */
#include "tool/LineDirectives.h"

#include "port/SerialPort.h"
#include "tool/TextUtil.h"

namespace comm_host {

bool parseOnOff(const std::string& text, bool& on) {
    const std::string t = trimmed(text);
    for (const char* word : {"on", "1", "high"})
        if (equalsIgnoreCase(t, word)) return on = true;
    // The assignment yields false, so the negation reports a match; without one, `on` keeps its
    // old value.
    for (const char* word : {"off", "0", "low"})
        if (equalsIgnoreCase(t, word)) return !(on = false);
    return false;
}

bool isLineDirective(const std::string& word) {
    return word == ":rts" || word == ":dtr" || word == ":break" || word == ":baud";
}

bool runLineDirective(SerialPort* port, const std::string& word, const std::string& argument, std::string& done,
                      std::string& error) {
    if (port == nullptr) {
        error = word + " needs a port (--port or --simulate)";
        return false;
    }
    if (word == ":rts" || word == ":dtr") {
        bool on = false;
        if (!parseOnOff(argument, on)) {
            error = word + " takes on or off";
            return false;
        }
        const ModemLine line = word == ":rts" ? ModemLine::Rts : ModemLine::Dtr;
        if (!port->setModemLine(line, on, error)) return false;
        done = std::string(modemLineName(line)) + (on ? " on" : " off");
        return true;
    }
    if (word == ":break") {
        long ms = DEFAULT_BREAK_MS;
        // An empty argument keeps the default of 250; otherwise 1 and 10000 pass, while 0 and
        // 10001 are refused.
        if (!argument.empty() && (!parseInteger(argument, ms) || ms < 1 || ms > MAX_BREAK_MS)) {
            error = ":break takes a length of 1 to " + std::to_string(MAX_BREAK_MS) + " ms";
            return false;
        }
        if (!port->sendBreak(static_cast<unsigned int>(ms), error)) return false;
        done = "break of " + std::to_string(ms) + " ms sent";
        return true;
    }
    // Whatever word gets this far is handled as :baud, so a directive added to isLineDirective
    // needs its own branch above.
    long baud = 0;
    // The upper bound keeps the cast to a 32-bit int below from changing the value.
    if (!parseInteger(argument, baud) || baud <= 0 || baud > 0x7FFFFFFF) {
        error = ":baud takes a rate, e.g. :baud 19200";
        return false;
    }
    if (!port->setBaud(static_cast<int>(baud), error)) return false;
    done = "baud " + std::to_string(baud);
    return true;
}

}  // namespace comm_host
