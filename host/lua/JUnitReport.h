// The checks of a run as JUnit XML, the form CI servers read test results in.
#pragma once

#include <string>

#include "lua/CheckLog.h"

namespace comm_lua {

// One test suite named after the script, one test case per check, and one
// test case with an error when the script broke off.
std::string junitXml(const std::string& scriptName, const CheckLog& checks, const std::string& scriptError);

// False with a one-line reason when the file cannot be written.
bool writeJUnitFile(const std::string& path, const std::string& xml, std::string& error);

}  // namespace comm_lua
