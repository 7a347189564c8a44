// The two codes the plug-in hands the host beside the ordinary results of
// its entry points and variable access. They are negative as int; the host
// sees them as the unsigned values written here.
#pragma once

// An operation that could not finish: no host, a type it does not know, or
// no memory for the work (no exception ever leaves the plug-in).
constexpr int HOST_CODE_FAILURE = static_cast<int>(0x80000000u);
// An argument left out or not usable: an empty name, no place for the
// value, a port of a kind the driver does not know.
constexpr int HOST_CODE_BAD_ARGUMENT = static_cast<int>(0x80000001u);
