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

    // False at the end of input (Ctrl-D).
    bool readLine(std::string& line);

private:
    std::string historyFile_;
    std::string lastLine_;
};

// ~/.comm_host_history, or empty without a home directory.
std::string defaultHistoryFile();

}  // namespace comm_host
