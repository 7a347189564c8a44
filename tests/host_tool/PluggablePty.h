// A device on a pseudo-terminal that the tool opens by a path of its own (a
// link, as socat makes one), and that a test can unplug and plug in again:
// unplugging closes the device's end and removes the link, as pulling a USB
// adapter removes its node; plugging in makes a new pty behind the same link.
// While plugged in it can echo what it receives.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "ToolRun.h"

namespace host_tool_tests {

class PluggablePty {
public:
    explicit PluggablePty(std::string link, bool echo = false) : link_(std::move(link)), echo_(echo) {
        plugIn();
        if (echo_) echoer_ = std::thread([this] { echoLoop(); });
    }
    ~PluggablePty() {
        stop_ = true;
        if (echoer_.joinable()) echoer_.join();
        unplug();
    }
    PluggablePty(const PluggablePty&) = delete;
    PluggablePty& operator=(const PluggablePty&) = delete;

    void plugIn() {
        const std::lock_guard<std::mutex> lock(mutex_);
        int slave = -1;
        char name[128] = {};
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) return;
        close(slave);  // the tool opens it by name, as it opens an adapter
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        slavePath_ = name;
        std::error_code ec;
        std::filesystem::remove(link_, ec);
        std::filesystem::create_symlink(slavePath_, link_, ec);
    }

    void unplug() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (master_ >= 0) close(master_);
        master_ = -1;
        std::error_code ec;
        std::filesystem::remove(link_, ec);
    }

    // Whether the tool has the device open now.
    bool waitOpened(int timeoutMs = 20000) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (someoneHolds(slavePath_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void send(const std::string& bytes) {
        const std::lock_guard<std::mutex> lock(mutex_);
        size_t sent = 0;
        while (master_ >= 0 && sent < bytes.size()) {
            const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
            if (n > 0) sent += static_cast<size_t>(n);
            if (n <= 0) {
                pollfd p{master_, POLLOUT, 0};
                poll(&p, 1, 100);
            }
        }
    }

    const std::string& link() const { return link_; }

private:
    void echoLoop() {
        while (!stop_) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (master_ >= 0) {
                    char buffer[256];
                    const ssize_t n = read(master_, buffer, sizeof buffer);
                    if (n > 0 && write(master_, buffer, static_cast<size_t>(n)) != n) {
                        // a short echo shows as a failed exchange in the tool's output
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string link_;
    bool echo_;
    std::string slavePath_;
    int master_ = -1;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread echoer_;
};

}  // namespace host_tool_tests
