/*
 * Keeps the checks of a script run and writes them, the script's prints and a closing summary to
 * one stream in the chosen style. record stores a check with the time since the one before and
 * shows it at once; finish writes the totals and stops the clock. Output is flushed after each
 * call, so a reader sees it while the script is still running.
 */
#include "lua/CheckLog.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace comm_lua {
namespace {

double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

std::string jsonText(const nlohmann::json& value) {
    // Bytes that are not UTF-8 must not end the run: they are replaced.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A "#" in a TAP description would start a directive such as SKIP.
std::string tapDescription(const std::string& message) {
    std::string text;
    for (const char c : oneLine(message)) {
        if (c == '#') text += '\\';
        text += c;
    }
    return text;
}

}  // namespace

std::string byteEscape(unsigned char byte) {
    // The escape takes four characters and a terminator, since an unsigned char needs at most two
    // hexadecimal digits.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    return escape;
}

std::string oneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        // Compared as unsigned, bytes from 0x80 up pass through unchanged, so UTF-8 text survives;
        // as a negative char they would count as control bytes. A tab becomes \x09.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            line += byteEscape(byte);
        } else {
            line += c;
        }
    }
    return line;
}

// last_ is initialised from start_, so start_ must stay declared before it in the class.
CheckLog::CheckLog(std::ostream& out, CheckStyle style)
    : out_(out), style_(style), start_(std::chrono::steady_clock::now()), last_(start_) {}

void CheckLog::record(bool passed, const std::string& message, const std::string& where) {
    const auto now = std::chrono::steady_clock::now();
    // Stored before it is shown: the TAP number is the size of the list, so the first check is
    // number 1.
    records_.push_back({passed, message, where, secondsBetween(last_, now)});
    last_ = now;
    switch (style_) {
        case CheckStyle::Text:
            if (!passed) out_ << where << ": check failed: " << oneLine(message) << '\n';
            break;
        case CheckStyle::Json:
            // The message needs no oneLine here, because the JSON dump escapes line breaks itself
            // and stays on one line.
            out_ << jsonText({{"check", message}, {"ok", passed}, {"at", where}}) << '\n';
            break;
        case CheckStyle::Tap:
            out_ << (passed ? "ok " : "not ok ") << records_.size() << " - " << tapDescription(message) << '\n';
            if (!passed) out_ << "#   at " << where << '\n';
            break;
    }
    out_.flush();
}

void CheckLog::print(const std::string& text) {
    switch (style_) {
        case CheckStyle::Text:
            out_ << text << '\n';
            break;
        case CheckStyle::Json:
            out_ << jsonText({{"print", text}}) << '\n';
            break;
        case CheckStyle::Tap: {
            // Each line of the text needs its own "# ", or a TAP reader would take it for a
            // result: "a\nb" gives "# a" and "# b". A trailing line break leaves an empty comment
            // line.
            size_t start = 0;
            for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
                out_ << "# " << text.substr(start, end - start) << '\n';
            out_ << "# " << text.substr(start) << '\n';
            break;
        }
    }
    out_.flush();
}

void CheckLog::finish(const std::string& scriptError) {
    // Moves the end of the run past the last check, so totalSeconds also covers what the script
    // did after it.
    last_ = std::chrono::steady_clock::now();
    const size_t failed = failedCount();
    switch (style_) {
        case CheckStyle::Text:
            if (records_.empty()) break;
            if (failed == 0)
                out_ << "all " << records_.size() << (records_.size() == 1 ? " check" : " checks") << " passed\n";
            else
                out_ << failed << " of " << records_.size() << (records_.size() == 1 ? " check" : " checks")
                     << " failed\n";
            break;
        case CheckStyle::Json: {
            nlohmann::json summary{{"checks", records_.size()}, {"failed", failed}};
            if (!scriptError.empty()) summary["error"] = scriptError;
            out_ << jsonText(summary) << '\n';
            break;
        }
        case CheckStyle::Tap:
            // A script that broke off has no complete plan: the harness is told to stop.
            if (scriptError.empty())
                out_ << "1.." << records_.size() << '\n';
            else
                out_ << "Bail out! " << oneLine(scriptError) << '\n';
            break;
    }
    out_.flush();
}

size_t CheckLog::failedCount() const {
    size_t failed = 0;
    for (const CheckRecord& r : records_)
        if (!r.passed) ++failed;
    return failed;
}

// Until finish is called this reaches only to the latest check, and it is zero before the first.
double CheckLog::totalSeconds() const { return secondsBetween(start_, last_); }

}  // namespace comm_lua
