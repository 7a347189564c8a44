// An output stream that starts every line with a prefix, e.g. "# " so that
// command reports stand as comments between TAP lines.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace comm_host {

class LinePrefixBuffer final : public std::streambuf {
public:
    LinePrefixBuffer(std::ostream& target, std::string prefix) : target_(target), prefix_(std::move(prefix)) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (atLineStart_) target_ << prefix_;
        target_.put(traits_type::to_char_type(c));
        atLineStart_ = traits_type::to_char_type(c) == '\n';
        return target_ ? c : traits_type::eof();
    }
    int sync() override {
        target_.flush();
        return target_ ? 0 : -1;
    }

private:
    std::ostream& target_;
    std::string prefix_;
    bool atLineStart_ = true;
};

class LinePrefixStream final : public std::ostream {
public:
    LinePrefixStream(std::ostream& target, std::string prefix)
        : std::ostream(nullptr), buffer_(target, std::move(prefix)) {
        rdbuf(&buffer_);
    }

private:
    LinePrefixBuffer buffer_;
};

}  // namespace comm_host
