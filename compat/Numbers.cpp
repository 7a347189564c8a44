#include "compat/Numbers.h"

#include <fast_float/fast_float.h>

#include <cfloat>  // fast_float needs FLT_EVAL_METHOD
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Decimal digits are read by fast_float, a correctly rounding reader that is
// the same code on every target. The platform C libraries differ (one reads
// no hexadecimal and no "inf" and prints "1.#INF00"), and the toolchain's
// <charconv> would tie the panel build to a newer C++ runtime than the
// panel's. The rest is integer arithmetic kept here, exact by construction:
// blanks, signs and prefixes, hexadecimal digits, inf and nan with a payload,
// the digits of "%lf" and of "%d".

namespace compat {
namespace {

bool isBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isLetter(char c) noexcept { return lower(c) >= 'a' && lower(c) <= 'z'; }

int digitValue(char c, int base) noexcept {
    int value = 99;
    if (isDigit(c)) value = c - '0';
    if (lower(c) >= 'a' && lower(c) <= 'z') value = lower(c) - 'a' + 10;
    return value < base ? value : -1;
}

// Both readers begin alike: blanks, then at most one sign.
struct Start {
    const char* cursor;
    bool negative;
};

Start skipBlanksAndSign(const char* text) noexcept {
    while (isBlank(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    return {text, negative};
}

// Case-insensitive prefix test against a lower-case word.
bool startsWith(const char* text, const char* word) noexcept {
    for (; *word != '\0'; ++text, ++word) {
        if (lower(*text) != *word) return false;
    }
    return true;
}

double fromBits(std::uint64_t bits) noexcept {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint64_t bitsOf(double value) noexcept {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A sign by its bit, so that it reaches zeros and NaNs alike.
double withSign(double value, bool negative) noexcept {
    return negative ? fromBits(bitsOf(value) ^ 0x8000000000000000u) : value;
}

constexpr std::uint64_t QUIET_NAN = 0x7FF8000000000000u;
constexpr std::uint64_t INFINITE = 0x7FF0000000000000u;

// "nan", then "(chars)" of letters, digits and "_" when it is closed. A
// payload that reads whole as a number in base 0 goes into the mantissa
// below the quiet bit, where the GNU C library puts it.
double readNan(const char* text, const char** end) noexcept {
    std::uint64_t bits = QUIET_NAN;
    const char* cursor = text + 3;
    if (*cursor == '(') {
        const char* chars = cursor + 1;
        const char* close = chars;
        while (isDigit(*close) || isLetter(*close) || *close == '_') ++close;
        if (*close == ')') {
            const char* payloadEnd = nullptr;
            const unsigned long long payload = readUnsigned(chars, 0, &payloadEnd);
            if (payloadEnd == close) bits |= payload & 0x0007FFFFFFFFFFFFu;
            cursor = close + 1;
        }
    }
    *end = cursor;
    return fromBits(bits);
}

// mantissa * 2^exponent, with `sticky` for non-zero bits below the
// mantissa, rounded to the nearest double, ties to even.
double roundBinary(std::uint64_t mantissa, long long exponent, bool sticky) noexcept {
    if (mantissa == 0) return 0.0;
    while ((mantissa >> 63) == 0) {
        mantissa <<= 1;
        --exponent;
    }
    // The value is 1.f * 2^top; a double keeps 53 bits of a normal value
    // and fewer below 2^-1022.
    const long long top = exponent + 63;
    if (top > 1023) return fromBits(INFINITE);
    const long long kept = top >= -1022 ? 53 : 53 - (-1022 - top);
    if (kept < 0) return 0.0;  // below half the smallest value
    const int dropped = static_cast<int>(64 - kept);
    std::uint64_t result = dropped == 64 ? 0 : mantissa >> dropped;
    const std::uint64_t rest = dropped == 64 ? mantissa : mantissa & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (sticky || (result & 1) != 0))) ++result;
    // A carry out of the kept bits moves the value up a binade, which the
    // exponent field takes as it is; above the largest it becomes inf.
    if (top < -1022) return fromBits(result);  // subnormal, or the smallest normal after a carry
    const std::uint64_t field = static_cast<std::uint64_t>(top + 1023);
    const std::uint64_t bits = (field << 52) + (result - (std::uint64_t{1} << 52));
    return fromBits(bits >= INFINITE ? INFINITE : bits);
}

// Hexadecimal digits with an optional point and "p" exponent; the text
// starts at a digit or at a point before one.
double readHex(const char* digits, const char** end) noexcept {
    std::uint64_t mantissa = 0;
    long long exponent = 0;
    bool sticky = false, seenPoint = false;
    const char* cursor = digits;
    for (;; ++cursor) {
        if (*cursor == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        const int digit = digitValue(*cursor, 16);
        if (digit < 0) break;
        if ((mantissa >> 60) == 0) {
            mantissa = mantissa * 16 + static_cast<unsigned>(digit);
            if (seenPoint) exponent -= 4;
        } else {
            sticky = sticky || digit != 0;  // beyond 64 bits only a non-zero digit counts
            if (!seenPoint) exponent += 4;
        }
    }
    if (lower(*cursor) == 'p') {
        const char* sign = cursor + 1;
        const bool negative = *sign == '-';
        const char* first = *sign == '-' || *sign == '+' ? sign + 1 : sign;
        if (isDigit(*first)) {
            long long value = 0;
            for (cursor = first; isDigit(*cursor); ++cursor) {
                if (value < 100000000) value = value * 10 + (*cursor - '0');
            }
            exponent += negative ? -value : value;
        }
    }
    *end = cursor;
    return roundBinary(mantissa, exponent, sticky);
}

double readDecimal(const char* digits, const char** end) noexcept {
    double value = 0.0;
    const auto result = fast_float::from_chars(digits, digits + std::strlen(digits), value);
    *end = result.ptr;  // the caller saw a digit, so some number was read
    return value;
}

// Unsigned big integers in 32-bit limbs, least significant first: just
// enough to print a double's exact digits.
class BigNumber {
public:
    explicit BigNumber(std::uint64_t value) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
        trim();
    }
    bool isZero() const { return limbs_.empty(); }
    bool isOdd() const { return !limbs_.empty() && (limbs_[0] & 1) != 0; }

    void shiftLeft(int bits) {
        const std::size_t whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        limbs_.insert(limbs_.begin(), whole, 0);
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
    }

    // Drops the low `bits` bits (at least one) and answers how they compared
    // with half of 2^bits: -1 below, 0 equal, 1 above.
    int shiftRightComparingRest(int bits) {
        int comparison = -1;
        if (bitAt(bits - 1)) {
            comparison = 0;
            for (int k = 0; k < bits - 1 && comparison == 0; ++k) {
                if (bitAt(k)) comparison = 1;
            }
        }
        const std::size_t whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        if (whole >= limbs_.size()) {
            limbs_.clear();
            return comparison;
        }
        limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
        if (part != 0) {
            for (std::size_t k = 0; k < limbs_.size(); ++k) {
                const std::uint32_t high = k + 1 < limbs_.size() ? limbs_[k + 1] << (32 - part) : 0;
                limbs_[k] = (limbs_[k] >> part) | high;
            }
        }
        trim();
        return comparison;
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t current = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(current);
            carry = current >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void addOne() {
        for (std::uint32_t& limb : limbs_) {
            if (++limb != 0) return;
        }
        limbs_.push_back(1);
    }

    // Divides by a small divisor and answers the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t rest = 0;
        for (std::size_t k = limbs_.size(); k-- > 0;) {
            const std::uint64_t current = (rest << 32) | limbs_[k];
            limbs_[k] = static_cast<std::uint32_t>(current / divisor);
            rest = current % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(rest);
    }

    std::string decimal() {
        std::string digits;
        while (!isZero()) {
            std::uint32_t group = divide(1000000000u);
            for (int k = 0; k < 9; ++k, group /= 10) digits.insert(digits.begin(), static_cast<char>('0' + group % 10));
        }
        const std::size_t first = digits.find_first_not_of('0');
        return first == std::string::npos ? "0" : digits.substr(first);
    }

private:
    bool bitAt(int index) const {
        const std::size_t limb = static_cast<std::size_t>(index / 32);
        return index >= 0 && limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
    }
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

}  // namespace

double readDouble(const char* text, const char** end) noexcept {
    const char* ignored = nullptr;
    const char** stop = end != nullptr ? end : &ignored;
    *stop = text;  // until a number is read
    const Start start = skipBlanksAndSign(text);
    const char* cursor = start.cursor;
    const bool negative = start.negative;

    if (startsWith(cursor, "inf")) {
        *stop = cursor + (startsWith(cursor, "infinity") ? 8 : 3);
        return withSign(fromBits(INFINITE), negative);
    }
    if (startsWith(cursor, "nan")) return withSign(readNan(cursor, stop), negative);
    if (cursor[0] == '0' && lower(cursor[1]) == 'x') {
        const char* digits = cursor + 2;
        if (digitValue(digits[0], 16) >= 0 || (digits[0] == '.' && digitValue(digits[1], 16) >= 0)) {
            return withSign(readHex(digits, stop), negative);
        }
        *stop = cursor + 1;  // "0x" without digits: the "0" is the number
        return withSign(0.0, negative);
    }
    if (isDigit(cursor[0]) || (cursor[0] == '.' && isDigit(cursor[1]))) {
        return withSign(readDecimal(cursor, stop), negative);
    }
    return 0.0;
}

unsigned long long readUnsigned(const char* text, int base, const char** end) noexcept {
    const char* ignored = nullptr;
    const char** stop = end != nullptr ? end : &ignored;
    *stop = text;  // until a number is read
    const Start start = skipBlanksAndSign(text);
    const char* cursor = start.cursor;
    const bool negative = start.negative;

    if ((base == 0 || base == 16) && cursor[0] == '0' && lower(cursor[1]) == 'x') {
        if (digitValue(cursor[2], 16) < 0) {
            *stop = cursor + 1;  // "0x" without digits: the "0" is the number
            return 0;
        }
        cursor += 2;
        base = 16;
    } else if (base == 0) {
        base = cursor[0] == '0' ? 8 : 10;
    }
    if (digitValue(*cursor, base) < 0) return 0;

    constexpr unsigned long long MAX = std::numeric_limits<unsigned long long>::max();
    const auto unsignedBase = static_cast<unsigned long long>(base);
    unsigned long long value = 0;
    bool overflow = false;
    for (int digit; (digit = digitValue(*cursor, base)) >= 0; ++cursor) {
        const auto d = static_cast<unsigned long long>(digit);
        if (value > (MAX - d) / unsignedBase) overflow = true;
        value = value * unsignedBase + d;
    }
    *stop = cursor;
    if (overflow) return MAX;  // and not negated
    return negative ? 0u - value : value;
}

void appendFixed(CString& out, double value) {
    const std::uint64_t bits = bitsOf(value);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFu;
    if (negative) out += '-';
    if (field == 0x7FF) {
        out += fraction == 0 ? "inf" : "nan";
        return;
    }
    // |value| = mantissa * 2^exponent exactly; the six decimals are
    // round(|value| * 10^6), ties to even, as the C library rounds.
    const std::uint64_t mantissa = field == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = (field == 0 ? 1 : field) - 1075;
    BigNumber product(mantissa);
    product.multiply(1000000u);
    if (exponent >= 0) {
        product.shiftLeft(exponent);
    } else {
        const int comparison = product.shiftRightComparingRest(-exponent);
        if (comparison > 0 || (comparison == 0 && product.isOdd())) product.addOne();
    }
    std::string digits = product.decimal();
    if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    digits.insert(digits.size() - 6, 1, '.');
    out += CString(digits.data(), static_cast<int>(digits.size()));
}

void appendDecimal(CString& out, long long value) {
    char text[24];
    char* cursor = text + sizeof text;
    // Through the unsigned magnitude, so that the smallest value has one.
    unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        *--cursor = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--cursor = '-';
    out += CString(cursor, static_cast<int>(text + sizeof text - cursor));
}

}  // namespace compat
