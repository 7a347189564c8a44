// Two pseudo-terminals joined like a null-modem cable: what a program writes
// to one end's path arrives at the other end's path. Both ends are real tty
// paths, so two programs that each open a serial device by name (a libmodbus
// slave and comm-host, say) can talk without any hardware.
#pragma once

#include <memory>
#include <string>

namespace testing_support {

class PtyCable {
public:
    // nullptr and a one-line reason when the pseudo-terminals cannot be made.
    static std::unique_ptr<PtyCable> make(std::string& error);
    ~PtyCable();  // stops the relay
    PtyCable(const PtyCable&) = delete;
    PtyCable& operator=(const PtyCable&) = delete;

    const std::string& firstPath() const;
    const std::string& secondPath() const;
    // Ends the relay and waits for it (a bounded wait); later calls do nothing.
    void stop();

private:
    struct State;
    explicit PtyCable(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace testing_support
