// The checks of a script run: each one recorded with where it was made, shown
// as it happens (plain text, JSON or TAP on standard output), and summed up
// at the end.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace comm_lua {

enum class CheckStyle { Text, Json, Tap };

struct CheckRecord {
    bool passed = false;
    std::string message;
    std::string where;     // file:line of the check in the script
    double seconds = 0.0;  // since the previous check, or the start
};

class CheckLog {
public:
    CheckLog(std::ostream& out, CheckStyle style);

    void record(bool passed, const std::string& message, const std::string& where);
    // What the script prints, in the same output's form, so that a reader of
    // JSON or TAP meets only lines of its own: as it stands, as one object
    // {"print": text}, or as TAP comment lines.
    void print(const std::string& text);
    // The plan or summary once the script has ended; `scriptError` is empty
    // when it ran to its end.
    void finish(const std::string& scriptError);

    const std::vector<CheckRecord>& records() const { return records_; }
    size_t failedCount() const;
    // From the start to the finish.
    double totalSeconds() const;

private:
    std::ostream& out_;
    CheckStyle style_;
    std::vector<CheckRecord> records_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
};

// A message on one line: line breaks and other control bytes as escapes.
std::string oneLine(const std::string& text);
// A byte as the escape \xNN.
std::string byteEscape(unsigned char byte);

}  // namespace comm_lua
