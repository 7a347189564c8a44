// The command interpreter: NAME(ARGS)REST, chains run from the last command
// to the first, and the first command's code is the string's result.
#pragma once

#include <string_view>

#include "QoltData.h"
#include "compat/CArray.h"
#include "compat/CStringArray.h"

// Codes the interpreter adds of its own.
constexpr int RESULT_NO_PARENTHESES = -4;
constexpr int RESULT_UNKNOWN_KEYWORD = -2;

namespace comm {
// The interpreter over a view of the command text, which it never copies.
int runCommandText(QOLT_DATA& data, std::string_view command);
}  // namespace comm

namespace CDevBas {
int mfDevIOCtrl(QOLT_DATA& data, CString& command, CArray<double, double>& values, CStringArray& strings);
}  // namespace CDevBas

namespace qolt_device {
// Runs the command string and puts its outcome into value slot 0: 0.0 for a
// code of zero or above, the magnitude of a negative code otherwise.
int SvrDevIOCtrl(QOLT_DATA& data, CString& command, CArray<double, double>& values, CStringArray& strings);
// The same over a view of the text, as the host's string arrives. Inline:
// every command the host sends passes here.
inline int SvrDevIOCtrl(QOLT_DATA& data, std::string_view command, CArray<double, double>& values) {
    if (values.GetSize() < 1) return 0;
    const int code = comm::runCommandText(data, command);
    values[0] = code < 0 ? -static_cast<double>(code) : 0.0;
    return 0;
}
}  // namespace qolt_device
