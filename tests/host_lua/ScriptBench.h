// A Lua chunk run on the comm table of the built plug-in, with what it
// returns made text.
#pragma once

#include <string>

#include "tests/support/LuaOnDriver.h"

namespace host_lua_tests {

// The variable "fixed" stands declared on the command line as fixed:int=42.
class ScriptBench : public testing_support::LuaOnDriver {
public:
    ScriptBench();

    // Runs `chunk` (named "case"); what it returns, made text with
    // tostring and joined by " ", or "error: MESSAGE".
    std::string run(const std::string& chunk);
};

}  // namespace host_lua_tests
