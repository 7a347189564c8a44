// A port opened on a pseudo-terminal whose other end the test drives by hand.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "port/SerialPort.h"

namespace host_test {

class PtyPeer : public ::testing::Test {
protected:
    void SetUp() override {
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = name;
        std::string error;
        port = comm_host::SerialPort::open(path, settings, error);
        ASSERT_TRUE(port) << error;
    }

    void TearDown() override {
        for (std::thread& t : later) t.join();
        port.reset();
        hangUp();
        if (slave >= 0) ::close(slave);
    }

    void peerWrite(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::write(master, bytes.data() + sent, bytes.size() - sent);
            ASSERT_GT(n, 0);
            sent += static_cast<size_t>(n);
        }
    }

    // The peer writes `bytes` after `delayMs`, while the port waits.
    void peerWriteLater(std::string bytes, int delayMs) {
        later.emplace_back([this, bytes = std::move(bytes), delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            peerWrite(bytes);
        });
    }

    // What reached the peer: up to `most` bytes, waiting at most `waitMs` for each piece.
    std::string peerRead(size_t most, int waitMs = 300) {
        std::string got;
        while (got.size() < most) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0) break;
            char chunk[4096];
            const ssize_t n = ::read(master, chunk, std::min(sizeof chunk, most - got.size()));
            if (n <= 0) break;
            got.append(chunk, static_cast<size_t>(n));
        }
        return got;
    }

    // Lets bytes the peer wrote pass through the pty before the port looks.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

    void hangUp() {
        if (master >= 0) ::close(master);
        master = -1;
    }

    comm_host::PortSettings settings;
    int master = -1;
    int slave = -1;
    std::string path;
    std::unique_ptr<comm_host::SerialPort> port;
    std::vector<std::thread> later;
};

}  // namespace host_test
