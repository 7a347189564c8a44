// A recorded session played back as a device. TX blocks that follow one
// another without a frame silence between them (3.5 character times after
// the earlier one is through the wire) make one request, the RX blocks after
// it its reply; RX blocks before the first request are sent on their own,
// timed from the device's start.
#include <algorithm>
#include <iostream>

#include "sim/DeviceLine.h"
#include "sim/Devices.h"
#include "sim/Recording.h"

namespace comm_host {
namespace {

using std::chrono::microseconds;

struct Piece {
    microseconds after{0};  // when its last byte is through, counted from the request's end
    std::vector<unsigned char> bytes;
};

struct Exchange {
    std::vector<unsigned char> request;
    std::vector<Piece> reply;
};

struct Script {
    std::vector<Piece> opening;
    std::vector<Exchange> exchanges;
};

Script makeScript(const std::vector<RecordedBlock>& blocks, const PortSettings& line) {
    Script script;
    const auto character = std::chrono::duration_cast<microseconds>(characterTime(line));
    const microseconds silence(1000LL * frameSilenceMs(line));
    microseconds requestEnd{0};
    microseconds requestThrough{0};  // when the request's last byte was through the wire
    for (const RecordedBlock& block : blocks) {
        if (block.sentByHost) {
            if (script.exchanges.empty() || !script.exchanges.back().reply.empty() ||
                block.at > requestThrough + silence)
                script.exchanges.emplace_back();
            auto& request = script.exchanges.back().request;
            request.insert(request.end(), block.bytes.begin(), block.bytes.end());
            requestEnd = block.at;
            requestThrough = std::max(requestThrough, block.at) + character * static_cast<long long>(block.bytes.size());
        } else {
            auto& pieces = script.exchanges.empty() ? script.opening : script.exchanges.back().reply;
            pieces.push_back({std::max(block.at - requestEnd, microseconds(0)), block.bytes});
        }
    }
    return script;
}

std::string hexOf(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

bool startsWith(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& prefix) {
    return prefix.size() <= bytes.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

class ReplayDevice final : public DeviceBehaviour {
public:
    explicit ReplayDevice(std::vector<RecordedBlock> recording) : recording_(std::move(recording)) {}

    void run(DeviceLine& line) override {
        script_ = makeScript(recording_, line.settings());
        if (line.options().timing == LineTiming::Line) characterTime_ = characterTime(line.settings());
        if (!play(line, script_.opening, DeviceLine::Clock::now())) return;
        const int silence = static_cast<int>(frameSilenceMs(line.settings()));
        std::vector<unsigned char> arrived;
        for (;;) {
            arrived.clear();
            if (!line.receive(arrived, pending_.empty() ? -1 : silence)) return;
            if (!arrived.empty()) {
                pending_.insert(pending_.end(), arrived.begin(), arrived.end());
                lastArrival_ = DeviceLine::Clock::now();
                // A whole request that no longer one begins with needs no silence to end it.
                const Exchange* exact = find(pending_, true);
                if (exact != nullptr && !beginsLonger(exact->request) && !answer(line, *exact)) return;
                continue;
            }
            // A silence: the frame is over; it may hold several requests.
            while (!pending_.empty()) {
                const Exchange* match = find(pending_, false);
                if (match == nullptr) {
                    std::cerr << "comm-host: replay: no recorded request matches " << hexOf(pending_)
                              << "; no reply\n";
                    pending_.clear();
                    break;
                }
                if (!answer(line, *match)) return;
            }
        }
    }

private:
    // The next exchange, from the one after the last answered, whose request
    // is the whole of `bytes` (exact) or their beginning; so a session's
    // repeated requests get their replies in the recorded order.
    const Exchange* find(const std::vector<unsigned char>& bytes, bool exact) const {
        const size_t n = script_.exchanges.size();
        for (size_t k = 0; k < n; ++k) {
            const Exchange& e = script_.exchanges[(next_ + k) % n];
            if (exact ? e.request == bytes : startsWith(bytes, e.request)) return &e;
        }
        return nullptr;
    }

    bool beginsLonger(const std::vector<unsigned char>& request) const {
        return std::any_of(script_.exchanges.begin(), script_.exchanges.end(), [&](const Exchange& e) {
            return e.request.size() > request.size() && startsWith(e.request, request);
        });
    }

    bool answer(DeviceLine& line, const Exchange& exchange) {
        next_ = static_cast<size_t>(&exchange - script_.exchanges.data()) + 1;
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(exchange.request.size()));
        // The recording timed the reply from the host's write; the request
        // has spent its own wire time reaching us since then.
        const auto written = lastArrival_ - characterTime_ * static_cast<long long>(exchange.request.size());
        return play(line, exchange.reply, written);
    }

    bool play(DeviceLine& line, const std::vector<Piece>& pieces, DeviceLine::Clock::time_point from) {
        for (const Piece& piece : pieces) {
            // Sent so that it is through the wire when the recording saw it.
            const auto start = from + piece.after - characterTime_ * static_cast<long long>(piece.bytes.size());
            if (!line.sleepUntil(start) || !line.send(piece.bytes)) return false;
        }
        return true;
    }

    std::vector<RecordedBlock> recording_;
    Script script_;
    std::vector<unsigned char> pending_;
    DeviceLine::Clock::time_point lastArrival_;
    std::chrono::nanoseconds characterTime_{0};
    size_t next_ = 0;
};

}  // namespace

std::unique_ptr<DeviceBehaviour> makeReplayDevice(const std::vector<RecordedBlock>& recording) {
    return std::make_unique<ReplayDevice>(recording);
}

}  // namespace comm_host
