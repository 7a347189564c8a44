/*
 * Opens a conversion through a replaceable opener, runs it once and folds its four outcomes into
 * converted or partial; the int form adds clearing and one failure code.
 */
#include "checks/ConvertCode.h"
#include "checks/ConvertCodeTesting.h"

#include <cstring>

namespace {
CHARSET_OPENER g_opener = nullptr;

std::unique_ptr<charset::Conversion> openConversion(const char* from, const char* to) {
    return g_opener != nullptr ? g_opener(from, to) : charset::open(from, to);
}

}  // namespace

void setCharsetOpenerForTesting(CHARSET_OPENER opener) noexcept { g_opener = opener; }

CodeConversion convertCode(const char* from, const char* to, const char* in, size_t inLength, char* out,
                           size_t& outLeft, OutputRoom room) {
    const std::unique_ptr<charset::Conversion> conversion = openConversion(from, to);
    if (!conversion) return CodeConversion::CannotOpen;
    // Must come before the conversion, which moves `out` and `outLeft` past what it wrote:
    // afterwards they describe only the unused tail.
    if (room == OutputRoom::Cleared && outLeft > 0) std::memset(out, 0, outLeft);
    size_t inLeft = inLength;
    const charset::Outcome outcome = conversion->convert(in, inLeft, out, outLeft);
    return outcome == charset::Outcome::Complete ? CodeConversion::Converted : CodeConversion::Partial;
}

namespace CDevServer {
int ConvertCode(const char* from, const char* to, char* in, unsigned int inLength, char* out, unsigned int& outLength) {
    size_t outLeft = outLength;
    const CodeConversion result = convertCode(from, to, in, inLength, out, outLeft, OutputRoom::Cleared);
    if (result == CodeConversion::CannotOpen) return CONVERT_CODE_FAILED;
    // Stored after a partial conversion too, so the caller can find the bytes produced: room 10
    // with 7 left means 3 written. The cast loses nothing, as the room only shrinks.
    outLength = static_cast<unsigned int>(outLeft);
    return result == CodeConversion::Converted ? 0 : CONVERT_CODE_FAILED;
}
}  // namespace CDevServer
