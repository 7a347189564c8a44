// The command interpreter: NAME(ARGS)REST, chains run from the last command
// to the first, and the first command's code is the string's result.
#pragma once

#include "QoltData.h"
#include "compat/CArray.h"
#include "compat/CStringArray.h"

// Codes the interpreter adds of its own.
constexpr int RESULT_NO_PARENTHESES = -4;
constexpr int RESULT_UNKNOWN_KEYWORD = -2;

namespace CDevBas {
int mfDevIOCtrl(QOLT_DATA& data, CString& command, CArray<double, double>& values, CStringArray& strings);
}  // namespace CDevBas

namespace qolt_device {
// Runs the command string and puts its outcome into value slot 0: 0.0 for a
// code of zero or above, the magnitude of a negative code otherwise.
int SvrDevIOCtrl(QOLT_DATA& data, CString& command, CArray<double, double>& values, CStringArray& strings);
}  // namespace qolt_device
