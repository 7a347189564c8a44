#include "checks/ConvertCode.h"

#include <cstring>

namespace {
CHARSET_OPENER g_opener = nullptr;

std::unique_ptr<charset::Conversion> openConversion(const char* from, const char* to) {
    return g_opener != nullptr ? g_opener(from, to) : charset::open(from, to);
}

CodeConversion run(charset::Conversion& conversion, const char* in, size_t inLength, char* out, size_t& outLeft) {
    size_t inLeft = inLength;
    const charset::Outcome outcome = conversion.convert(in, inLeft, out, outLeft);
    return outcome == charset::Outcome::Complete ? CodeConversion::Converted : CodeConversion::Partial;
}
}  // namespace

void setCharsetOpenerForTesting(CHARSET_OPENER opener) noexcept { g_opener = opener; }

CodeConversion convertCode(const char* from, const char* to, const char* in, size_t inLength, char* out,
                           size_t& outLeft) {
    const std::unique_ptr<charset::Conversion> conversion = openConversion(from, to);
    if (!conversion) return CodeConversion::CannotOpen;
    return run(*conversion, in, inLength, out, outLeft);
}

namespace CDevServer {
int ConvertCode(const char* from, const char* to, char* in, unsigned int inLength, char* out, unsigned int& outLength) {
    const std::unique_ptr<charset::Conversion> conversion = openConversion(from, to);
    if (!conversion) return CONVERT_CODE_FAILED;
    if (outLength > 0) std::memset(out, 0, outLength);
    size_t outLeft = outLength;
    const CodeConversion result = run(*conversion, in, inLength, out, outLeft);
    outLength = static_cast<unsigned int>(outLeft);
    return result == CodeConversion::Converted ? 0 : CONVERT_CODE_FAILED;
}
}  // namespace CDevServer
