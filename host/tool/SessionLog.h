// --log FILE: everything the tool shows (results, trace, notes, warnings,
// and the lines typed at the prompt) also goes into FILE, each line with the
// local date and time to the millisecond. The terminal still shows it all.
#pragma once

#include <memory>
#include <string>

namespace comm_host {

class SessionLog {
public:
    // Appends to `path` (an earlier session's log is kept), starting with a
    // line that gives the command line. nullptr and a one-line reason when the
    // file cannot be opened. While the object lives, whatever goes to
    // std::cout and std::cerr is copied into the file.
    static std::unique_ptr<SessionLog> open(const std::string& path, const std::string& commandLine,
                                            std::string& error);
    ~SessionLog();  // ends the copying, closes the file with a last line
    SessionLog(const SessionLog&) = delete;
    SessionLog& operator=(const SessionLog&) = delete;

    struct State;

private:
    explicit SessionLog(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A line typed at the prompt, as the terminal showed it ("comm> READ(r)");
// nothing without an open log.
void logTyped(const std::string& line);

// "2026-12-24 13:05:42.118", local time.
std::string logStamp();

// `line` without terminal colour sequences (ESC [ ... letter).
std::string withoutColour(const std::string& line);

}  // namespace comm_host
