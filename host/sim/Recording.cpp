/*
 * Converts between blocks of session bytes and the text lines of a recording. For writing, it only
 * builds strings, which the caller puts in the file; for reading, it parses the file line by line
 * and stops at the first bad line, naming its number. The readable text after the '#' is never
 * read back: the hexadecimal bytes alone count.
 */
#include "sim/Recording.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "port/InputFile.h"

namespace comm_host {
namespace {

const char hexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes as a person reads them: printable ASCII as it stands, CR, LF and
// TAB as escapes, anything else as \xNN.
std::string asText(const unsigned char* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char b = bytes[i];
        if (b == '\r') {
            text += "\\r";
        } else if (b == '\n') {
            text += "\\n";
        } else if (b == '\t') {
            text += "\\t";
        } else if (b == '\\') {
            // Doubled, so that a backslash followed by 'n' in the data cannot be mistaken for an
            // escaped LF.
            text += "\\\\";
        } else if (b >= 0x20 && b < 0x7F) {
            text += static_cast<char>(b);
        } else {
            text += "\\x";
            text += hexDigits[b >> 4];
            text += hexDigits[b & 15];
        }
    }
    return text;
}

// A piece of a line quoted in an error: the error is one line on the
// terminal, whatever bytes the file holds.
std::string quotedPiece(const std::string& piece) {
    return "'" + asText(reinterpret_cast<const unsigned char*>(piece.data()), piece.size()) + "'";
}

// A line with nothing before its '#' returns true with `blank` set and leaves the block alone. On
// false, `reason` is filled and the block may be half written.
bool parseLine(const std::string& raw, RecordedBlock& block, bool& blank, std::string& reason) {
    std::istringstream in(raw.substr(0, raw.find('#')));
    std::string time;
    std::string direction;
    blank = !(in >> time);
    if (blank) return true;
    char* end = nullptr;
    const double seconds = std::strtod(time.c_str(), &end);
    // Written as a negated comparison so that NaN is refused too. The upper bound keeps the
    // microseconds at 1e15 or less, well within a long long, and shuts out infinity.
    if (end != time.c_str() + time.size() || !(seconds >= 0) || seconds > 1e9) {
        reason = quotedPiece(time) + " is no time in seconds";
        return false;
    }
    // Adding 0.5 rounds to the nearest microsecond; plain truncation would lose one whenever the
    // product falls just short of a whole number.
    block.at = std::chrono::microseconds(static_cast<long long>(seconds * 1e6 + 0.5));
    if (!(in >> direction) || (direction != "TX" && direction != "RX")) {
        reason = "the direction must be TX or RX";
        return false;
    }
    block.sentByHost = direction == "TX";
    block.bytes.clear();
    for (std::string byte; in >> byte;) {
        if (byte.size() != 2 || hexValue(byte[0]) < 0 || hexValue(byte[1]) < 0) {
            reason = quotedPiece(byte) + " is no byte in hexadecimal (two digits)";
            return false;
        }
        block.bytes.push_back(static_cast<unsigned char>(hexValue(byte[0]) << 4 | hexValue(byte[1])));
    }
    if (block.bytes.empty()) {
        reason = "no bytes after " + direction;
        return false;
    }
    return true;
}

}  // namespace

// readRecording finds the header by this exact text, so changing it makes existing recordings read
// as having no header. The leading '#' lets parseLine pass over the line as a comment.
const char HEADER_START[] = "# comm-host recording, line ";

std::string recordedLineName(const PortSettings& settings) {
    return std::to_string(settings.baud) + " " + std::to_string(settings.dataBits) + settings.parity +
           std::to_string(settings.stopBits);
}

std::string recordingHeader(const PortSettings& settings) {
    std::string header = HEADER_START + recordedLineName(settings) + "\n";
    header += "# seconds since the start, TX sent by the host / RX received by it, the bytes in hexadecimal\n";
    return header;
}

std::string recordingLine(std::chrono::microseconds at, bool sentByHost, const unsigned char* bytes, size_t count) {
    char time[32];
    const long long us = at.count();
    // The fraction is padded to six digits: 21875 microseconds must read 0.021875, not 0.21875.
    // The time must not be negative, or the remainder would carry a sign of its own.
    std::snprintf(time, sizeof time, "%lld.%06lld", us / 1000000, us % 1000000);
    std::string line = std::string(time) + (sentByHost ? " TX" : " RX");
    for (size_t i = 0; i < count; ++i) {
        line += ' ';
        line += hexDigits[bytes[i] >> 4];
        line += hexDigits[bytes[i] & 15];
    }
    // Escaping keeps CR and LF bytes from breaking the line. A '#' among the bytes does no harm,
    // since the reader cuts at the first one.
    return line + "  # " + asText(bytes, count) + "\n";
}

bool readRecording(const std::string& path, std::vector<RecordedBlock>& blocks, std::string& line,
                   std::string& error) {
    if (!readableAsFile(path, error)) return false;
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    // Earlier contents go once the file is open. If a later line is bad, the blocks read before it
    // stay in `blocks`.
    blocks.clear();
    line.clear();
    int lineNumber = 0;
    for (std::string text; std::getline(in, text);) {
        ++lineNumber;
        // Only the first line can name the settings; the same text further down is an ordinary
        // comment.
        if (lineNumber == 1 && text.compare(0, std::strlen(HEADER_START), HEADER_START) == 0)
            line = text.substr(std::strlen(HEADER_START));
        RecordedBlock block;
        bool blank = false;
        std::string reason;
        if (!parseLine(text, block, blank, reason)) {
            error = path + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        if (!blank) blocks.push_back(std::move(block));
    }
    // The loop ends alike at the end of the file and on a read error; only bad() tells a broken
    // read from a complete one.
    if (in.bad()) {
        error = "cannot read the recording " + path;
        return false;
    }
    return true;
}

}  // namespace comm_host
