// A conversion goes, as in glibc, from the source encoding into code points
// and from there into the target, in rounds of at most ROUND_LENGTH code points.
// The rounds are visible in the results, so they are kept: a skip reported in
// a round that filled up is forgotten when the next round is clean, and a
// character the target cannot write ends the call after its round.
#include <string_view>

#include "checks/charset_own/Encodings.h"
#include "checks/charset_own/OwnCodec.h"

namespace charset {
namespace {

using own::Decoded;
using own::Encoding;

// glibc's per-step buffer: 8160 characters.
constexpr std::size_t ROUND_LENGTH = 8160;

enum class Step { EmptyInput, FullOutput, IncompleteInput, IllegalInput };

Step decode(const Encoding& from, const unsigned char*& in, const unsigned char* end, char32_t*& out,
            const char32_t* outEnd, bool ignore) {
    Step result = Step::EmptyInput;
    while (in != end) {
        if (out == outEnd) return Step::FullOutput;
        if (static_cast<std::size_t>(end - in) < from.minInput) return Step::IncompleteInput;
        const Decoded d = from.decode(in, end);
        if (d.kind == Decoded::Truncated) return Step::IncompleteInput;
        if (d.kind == Decoded::Invalid) {
            if (!ignore) return Step::IllegalInput;
            result = Step::IllegalInput;
            in += d.length;
            continue;
        }
        *out++ = d.codePoint;
        in += d.length;
    }
    return result;
}

Step encode(const Encoding& to, const char32_t*& in, const char32_t* end, unsigned char*& out,
            const unsigned char* outEnd, bool ignore) {
    Step result = Step::EmptyInput;
    while (in != end) {
        if (static_cast<std::size_t>(outEnd - out) < to.minOutput) return Step::FullOutput;
        unsigned char bytes[own::MAX_BYTES];
        const std::size_t length = to.encode(*in, bytes);
        if (length == 0) {
            if (!ignore) return Step::IllegalInput;
            result = Step::IllegalInput;
            ++in;
            continue;
        }
        if (static_cast<std::size_t>(outEnd - out) < length) return Step::FullOutput;
        for (std::size_t i = 0; i < length; ++i) *out++ = bytes[i];
        ++in;
    }
    return result;
}

class OwnConversion final : public Conversion {
public:
    OwnConversion(const Encoding& from, const Encoding& to, bool ignore)
        : from_(from), to_(to), ignore_(ignore), round_(new char32_t[ROUND_LENGTH]) {}

    // Calls the one-call conversion again after a skip while that makes
    // progress, as the iconv build does.
    Outcome convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) override {
        if (inLeft == 0) return Outcome::Complete;
        if (out == nullptr) return Outcome::NoRoom;
        bool skipped = false;
        for (;;) {
            const size_t before = inLeft;
            const Step result = convertOnce(in, inLeft, out, outLeft);
            switch (result) {
                case Step::EmptyInput:
                    return skipped ? Outcome::Skipped : Outcome::Complete;
                case Step::IllegalInput:
                    skipped = true;
                    if (inLeft == 0 || inLeft == before) return Outcome::Skipped;
                    break;
                case Step::IncompleteInput:
                    return Outcome::Incomplete;
                case Step::FullOutput:
                    return Outcome::NoRoom;
            }
        }
    }

private:
    Step convertOnce(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
        const auto* input = reinterpret_cast<const unsigned char*>(in);
        const unsigned char* inEnd = input + inLeft;
        auto* output = reinterpret_cast<unsigned char*>(out);
        const unsigned char* outEnd = output + outLeft;
        const Step result = rounds(input, inEnd, output, outEnd);
        in = reinterpret_cast<const char*>(input);
        inLeft = static_cast<size_t>(inEnd - input);
        out = reinterpret_cast<char*>(output);
        outLeft = static_cast<size_t>(outEnd - output);
        return result;
    }

    Step rounds(const unsigned char*& in, const unsigned char* inEnd, unsigned char*& out,
                const unsigned char* outEnd) {
        char32_t* const round = round_.get();
        for (;;) {
            const unsigned char* roundStart = in;
            char32_t* decoded = round;
            const Step status = decode(from_, in, inEnd, decoded, round + ROUND_LENGTH, ignore_);
            if (decoded == round) return status;
            const char32_t* written = round;
            const Step result = encode(to_, written, decoded, out, outEnd, ignore_);
            if (result != Step::EmptyInput) {
                if (written != decoded) {
                    // Only part of the round reached the output: decode the
                    // round again up to there, so the input stops there too.
                    in = roundStart;
                    char32_t* again = round;
                    decode(from_, in, inEnd, again, written, ignore_);
                }
                return result;
            }
            if (status != Step::FullOutput) return status;
        }
    }

    const Encoding& from_;
    const Encoding& to_;
    const bool ignore_;
    std::unique_ptr<char32_t[]> round_;
};

bool endsWithIgnore(std::string_view& name) {
    constexpr std::string_view suffix = "//IGNORE";
    if (name.size() < suffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if ((tail[i] & ~0x20) != (suffix[i] & ~0x20)) return false;
    }
    name.remove_suffix(suffix.size());
    return true;
}

}  // namespace

std::unique_ptr<Conversion> openOwn(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return nullptr;
    std::string_view target = to;
    const bool ignore = endsWithIgnore(target);
    const Encoding* source = own::findEncoding(from);
    const Encoding* destination = own::findEncoding(target);
    if (source == nullptr || destination == nullptr) return nullptr;
    return std::make_unique<OwnConversion>(*source, *destination, ignore);
}

}  // namespace charset
