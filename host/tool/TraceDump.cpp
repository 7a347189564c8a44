/*
 * Formats byte blocks as a hex and ASCII listing, and the local-time stamps that head them. record
 * asks its clock for one stamp per block, by default through wallClockStamp and clockStamp, then
 * builds each line in two parallel strings. The output stream is held by reference, so it must
 * outlive the TraceDump.
 */
#include "tool/TraceDump.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace comm_host {
namespace {

constexpr size_t BYTES_PER_LINE = 16;

}  // namespace

std::string clockStamp(std::chrono::system_clock::time_point when, bool withDate) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // A date takes 11 characters with its trailing blank, so it fits; left empty, it adds nothing
    // to the stamp.
    char date[16] = "";
    if (withDate)
        std::snprintf(date, sizeof date, "%04d-%02d-%02d ", (local.tm_year + 1900) % 10000, (local.tm_mon + 1) % 100,
                      local.tm_mday % 100);
    char text[48];
    std::snprintf(text, sizeof text, "%s%02d:%02d:%02d.%03d", date, local.tm_hour % 100, local.tm_min % 100,
                  local.tm_sec % 100, static_cast<int>(millis));
    return text;
}

std::string wallClockStamp() { return clockStamp(std::chrono::system_clock::now()); }

void TraceDump::record(char direction, const unsigned char* bytes, size_t count) {
    if (count == 0) return;
    const std::string stamp = clock_();
    const std::string blank(stamp.size(), ' ');
    const char* label = direction == 'T' ? "TX" : "RX";
    const char* mark = direction == 'D' ? "  discarded" : "";
    char hex[4];
    for (size_t line = 0; line < count; line += BYTES_PER_LINE) {
        std::string hexPart;
        std::string asciiPart;
        for (size_t i = line; i < line + BYTES_PER_LINE; ++i) {
            if (i < count) {
                std::snprintf(hex, sizeof hex, "%02X ", bytes[i]);
                hexPart += hex;
                asciiPart += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char>(bytes[i]) : '.';
            } else {
                // Three blanks stand for one missing "%02X ", so the ASCII column stays aligned:
                // 18 bytes give a second line with 2 bytes and 14 such gaps.
                hexPart += "   ";
            }
        }
        out_ << (line == 0 ? stamp : blank) << ' ' << label << "  " << hexPart << " |" << asciiPart << "|" << mark << "\n";
    }
    out_.flush();
}

}  // namespace comm_host
