// The escapes of comm-host's values (\r, \n, \t, \xHH, \\): one input is a
// text as a user types it after --var NAME:string= or :var. It is decoded,
// never longer than typed, or refused with a reason. And any bytes at all,
// shown as the tool shows them, read back as exactly those bytes: what a
// user copies from the screen is what was there.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tool/Output.h"
#include "tool/TextUtil.h"
#include "tool/VariableDeclaration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string decoded, error;
    if (comm_host::decodeEscapes(text, decoded, error)) {
        if (decoded.size() > text.size()) std::abort();
    } else if (error.empty()) {
        std::abort();
    }

    std::string back;
    if (!comm_host::decodeEscapes(comm_host::displayedCommand(text), back, error) || back != text) std::abort();

    comm_host::NamedValue variable;
    error.clear();
    if (!comm_host::parseVariableDeclaration("v:string=" + text, variable, error) && error.empty()) std::abort();
    return 0;
}
