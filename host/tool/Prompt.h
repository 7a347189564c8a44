// The interactive prompt: line editing and a history kept across sessions.
#pragma once

#include <string>

namespace comm_host {

class Prompt {
public:
    // History is read from and saved to `historyFile` (none when empty).
    explicit Prompt(std::string historyFile);
    ~Prompt();
    Prompt(const Prompt&) = delete;
    Prompt& operator=(const Prompt&) = delete;

    // False at the end of input (Ctrl-D). A line cut by Ctrl-C comes back
    // empty and stays out of the history.
    bool readLine(std::string& line);
    // Whether the line readLine gave last was cut by Ctrl-C.
    bool lineCancelled() const { return lineCancelled_; }

private:
    void saveHistory();

    std::string historyFile_;
    bool historySaveFailed_ = false;
    bool lineCancelled_ = false;
    std::string lastLine_;
};

// ~/.comm_host_history, or empty without a home directory.
std::string defaultHistoryFile();

}  // namespace comm_host
