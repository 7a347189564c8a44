/*
 * Parses CH=VALUE into a channel number and a typed value, split at the first "=". The result is
 * built aside and copied out last, so a failed parse leaves the caller's `write` untouched.
 */
#include "tool/ChannelWrite.h"

#include "tool/TextUtil.h"

namespace comm_host {

bool parseChannelWrite(const std::string& text, ChannelWrite& write, std::string& error) {
    const size_t equals = text.find('=');
    long channel = 0;
    if (equals == std::string::npos || !parseInteger(text.substr(0, equals), channel) ||
        (channel != 1 && channel != 2)) {
        error = "channel write '" + text + "': write CH=VALUE with CH 1 (character value) or 2 (hexadecimal value)";
        return false;
    }
    ChannelWrite result;
    result.channel = static_cast<int>(channel);
    std::string valueText = text.substr(equals + 1);
    // Only the last colon can start a type: "1=12:30:string" gives the string "12:30", and
    // "1=12:30" stays whole.
    const size_t colon = valueText.rfind(':');
    if (colon != std::string::npos && parseTypeName(valueText.substr(colon + 1), result.value.type))
        valueText.erase(colon);
    if (!parseValue(valueText, result.value, error)) {
        error = "channel write '" + text + "': " + error;
        return false;
    }
    write = result;
    return true;
}

}  // namespace comm_host
