#include "tool/TraceDump.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace comm_host {
namespace {

constexpr size_t BYTES_PER_LINE = 16;

}  // namespace

std::string wallClockStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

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
                hexPart += "   ";
            }
        }
        out_ << (line == 0 ? stamp : blank) << ' ' << label << "  " << hexPart << " |" << asciiPart << "|" << mark << "\n";
    }
    out_.flush();
}

}  // namespace comm_host
