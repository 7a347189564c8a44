/*
 * Copies what goes to std::cout and std::cerr into a log file by putting a TeeBuffer in place of
 * each stream's buffer. Each character goes on to the original buffer at once and also into the
 * tee's own pending line, which reaches the shared LogFile when a newline comes. SessionLog::open
 * makes the swap and the destructor undoes it. In between, openLog points at the state, so that
 * logTyped can add lines that did not pass through the streams.
 */
#include "tool/SessionLog.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <streambuf>

#include "tool/TraceDump.h"

namespace comm_host {
namespace {

// The file, written a whole line at a time so that a line of standard
// output and one of standard error never mix.
class LogFile {
public:
    explicit LogFile(const std::string& path) : out_(path, std::ios::app) {}
    bool isOpen() const { return out_.is_open(); }

    void writeLine(const std::string& line) {
        out_ << logStamp() << ' ' << withoutColour(line) << '\n';
        out_.flush();  // a log must survive the tool being killed
    }

private:
    std::ofstream out_;
};

// Passes every character on to the terminal's buffer and collects the
// lines for the file.
class TeeBuffer final : public std::streambuf {
public:
    TeeBuffer(std::streambuf* terminal, LogFile& file) : terminal_(terminal), file_(file) {}
    ~TeeBuffer() override { finishLine(); }

    void finishLine() {
        if (!pending_.empty()) file_.writeLine(pending_);
        pending_.clear();
    }

protected:
    // The tee sets up no put area, so each character written singly arrives here. An eof argument
    // carries no character and only needs a result that does not mean failure.
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        terminal_->sputc(static_cast<char>(c));
        take(static_cast<char>(c));
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::streamsize passed = terminal_->sputn(text, count);
        for (std::streamsize i = 0; i < count; ++i) take(text[i]);
        return passed;
    }

    // Flushes the terminal alone: a line flushed halfway stays in pending_, so the file still gets
    // it in one piece.
    int sync() override { return terminal_->pubsync(); }

private:
    void take(char c) {
        if (c != '\n') {
            pending_ += c;
            return;
        }
        file_.writeLine(pending_);
        pending_.clear();
    }

    std::streambuf* terminal_;
    LogFile& file_;
    std::string pending_;
};

SessionLog::State* openLog = nullptr;

}  // namespace

struct SessionLog::State {
    explicit State(const std::string& path) : file(path) {}
    // Declared before the tees and so destroyed after them, since their destructors may still
    // write a pending line to it.
    LogFile file;
    std::unique_ptr<TeeBuffer> out;
    std::unique_ptr<TeeBuffer> err;
    std::streambuf* terminalOut = nullptr;
    std::streambuf* terminalErr = nullptr;
};

std::string logStamp() { return clockStamp(std::chrono::system_clock::now(), true); }

std::string withoutColour(const std::string& line) {
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
            // For "\033[31mred" the scan starts at '3' and stops at 'm', index 4; the loop's own
            // ++i then steps past it and "red" remains. A sequence with no final character drops
            // the rest of the line.
            size_t end = i + 2;
            while (end < line.size() && !(line[end] >= '@' && line[end] <= '~')) ++end;
            i = end;
            continue;
        }
        plain += line[i];
    }
    return plain;
}

std::unique_ptr<SessionLog> SessionLog::open(const std::string& path, const std::string& commandLine,
                                             std::string& error) {
    auto state = std::make_unique<State>(path);
    if (!state->file.isOpen()) {
        error = "cannot write the log '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    state->file.writeLine("--- comm-host started: " + commandLine);
    std::cout.flush();
    std::cerr.flush();
    state->terminalOut = std::cout.rdbuf();
    state->terminalErr = std::cerr.rdbuf();
    state->out = std::make_unique<TeeBuffer>(state->terminalOut, state->file);
    state->err = std::make_unique<TeeBuffer>(state->terminalErr, state->file);
    std::cout.rdbuf(state->out.get());
    std::cerr.rdbuf(state->err.get());
    // Moving the unique_ptr below leaves the State at its address, so this pointer and the tees'
    // references to the file stay valid.
    openLog = state.get();
    return std::unique_ptr<SessionLog>(new SessionLog(std::move(state)));
}

SessionLog::SessionLog(std::unique_ptr<State> state) : state_(std::move(state)) {}

SessionLog::~SessionLog() {
    std::cout.flush();
    std::cerr.flush();
    // The streams outlive this object, so they get their own buffers back before state_ frees the
    // tees.
    std::cout.rdbuf(state_->terminalOut);
    std::cerr.rdbuf(state_->terminalErr);
    // Text still waiting for its newline goes in now, to stand above the closing line.
    state_->out->finishLine();
    state_->err->finishLine();
    openLog = nullptr;
    state_->file.writeLine("--- comm-host ended");
}

void logTyped(const std::string& line) {
    if (openLog != nullptr) openLog->file.writeLine(line);
}

}  // namespace comm_host
