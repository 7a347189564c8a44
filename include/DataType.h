// Type of a project variable or channel as the host reports it.
#pragma once

enum DATATYPE : int {
    DATATYPE_INT = 1,     // 32-bit signed integer
    DATATYPE_DOUBLE = 2,  // 64-bit floating point
    DATATYPE_STRING = 3,  // text
};

// Preset written before asking the host; still there afterwards means "no variable".
constexpr int DATATYPE_UNKNOWN = -2;
