// Values of each type, as the formatter tests give them.
#pragma once

#include <string>

#include "tool/VariableDeclaration.h"

namespace comm_host {

inline Value text(const std::string& s) {
    Value v;
    v.stringValue = s;
    return v;
}
inline Value number(double d) {
    Value v;
    v.type = DATATYPE_DOUBLE;
    v.doubleValue = d;
    return v;
}
inline Value integer(int i) {
    Value v;
    v.type = DATATYPE_INT;
    v.intValue = i;
    return v;
}

}  // namespace comm_host
