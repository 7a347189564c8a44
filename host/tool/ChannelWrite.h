// A channel write as the HMI makes it: --write CH=VALUE[:int|double|string].
#pragma once

#include <string>

#include "tool/VariableDeclaration.h"

namespace comm_host {

struct ChannelWrite {
    int channel = 1;  // as commands number it: 1 or 2
    Value value;      // a string unless a type suffix says otherwise
};

// A trailing ":int", ":double" or ":string" gives the type; any other colon
// belongs to the value.
bool parseChannelWrite(const std::string& text, ChannelWrite& write, std::string& error);

}  // namespace comm_host
