/*
 * Turns settings text into a checked DeviceSettings, and settings into the bytes of a blob; a
 * ready-made blob can instead be read from a file. applySettings finds each item's index by name
 * or number, checks the value against that index's range and stores it, and countedBlob writes the
 * array out in the same order. The enum, settingNames(), inRange() and rangeText() all go by that
 * index, so a change to one has to be carried into the others. Bytes read from a file skip these
 * checks.
 */
#include "tool/ConfigBlob.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "port/InputFile.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

constexpr std::uint16_t COUNTED_FORM_MARKER = 20000;

// Lowest byte first: the marker 20000 is 0x4E20 and goes out as 20 4E.
void appendLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFFu));
}

// Names are tried before numbers, so "StopLen" and "4" both give 4; -1 means neither matched.
int settingIndex(const std::string& key) {
    const auto& names = settingNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (equalsIgnoreCase(key, names[i])) return static_cast<int>(i);
    long index = 0;
    if (parseInteger(key, index) && index >= 0 && index < DeviceSettings::Count) return static_cast<int>(index);
    return -1;
}

// Ranges a device can work with; a blob file can still carry anything.
bool inRange(int index, long value) {
    switch (index) {
        case DeviceSettings::Protocol:
            return value == 0 || value == 1;
        case DeviceSettings::EndMode:
            return value >= 0 && value <= 4;
        case DeviceSettings::StopChar:
        case DeviceSettings::StartChar:
            return value >= 0 && value <= 255;
        case DeviceSettings::StopLength:
        // A negative wait reaches the port as an unsigned wait of some 49 days:
        // never what a user meant, so it is refused rather than capped in silence.
        case DeviceSettings::Wait:
            // The upper bound keeps the later cast to 32 bits from changing the value.
            return value >= 0 && value <= std::numeric_limits<std::int32_t>::max();
        default:
            return value >= std::numeric_limits<std::int32_t>::min() &&
                   value <= std::numeric_limits<std::int32_t>::max();
    }
}

// Worded to match the limits in inRange(), since it completes the message for a value refused
// there.
const char* rangeText(int index) {
    switch (index) {
        case DeviceSettings::Protocol:
            return "0 (string) or 1 (hexadecimal)";
        case DeviceSettings::EndMode:
            return "0 to 4";
        case DeviceSettings::StopChar:
        case DeviceSettings::StartChar:
            return "0 to 255";
        case DeviceSettings::StopLength:
            return "0 or more";
        case DeviceSettings::Wait:
            return "0 or more milliseconds";
        default:
            return "a 32-bit integer";
    }
}

}  // namespace

const std::array<const char*, DeviceSettings::Count>& settingNames() {
    static const std::array<const char*, DeviceSettings::Count> names{"protocol", "endmode", "wait",
                                                                      "stopchar", "stoplen", "startchar"};
    return names;
}

bool applySettings(const std::string& text, DeviceSettings& settings, std::string& error) {
    // Items go into a copy, so in "wait=200,endmode=9" the refused endmode also leaves the
    // caller's wait as it was. A setting given twice keeps its last value.
    DeviceSettings result = settings;
    for (const std::string& rawItem : splitText(text, ',')) {
        const std::string item = trimmed(rawItem);
        // Blank items are skipped, so a trailing comma is accepted and an empty text succeeds
        // without changing anything.
        if (item.empty()) continue;
        const size_t equals = item.find('=');
        if (equals == std::string::npos) {
            error = "setting '" + item + "' has no '=': write name=value, for example wait=500";
            return false;
        }
        const std::string key = trimmed(item.substr(0, equals));
        const std::string valueText = trimmed(item.substr(equals + 1));
        const int index = settingIndex(key);
        if (index < 0) {
            error = "unknown setting '" + key + "': use protocol, endmode, wait, stopchar, stoplen, startchar or 0-5";
            return false;
        }
        long value = 0;
        if (!parseInteger(valueText, value) || !inRange(index, value)) {
            // The message uses the setting's name even if an index was typed: "2=-5" is reported
            // as wait='-5'.
            error = std::string("setting ") + settingNames()[static_cast<size_t>(index)] + "='" + valueText +
                    "': expected " + rangeText(index);
            return false;
        }
        result.values[static_cast<size_t>(index)] = static_cast<std::int32_t>(value);
    }
    settings = result;
    return true;
}

// Six settings make 2 + 4 + 6 * 4 = 30 bytes. The default wait of 500 (0x1F4) is written as F4 01
// 00 00.
std::vector<unsigned char> countedBlob(const DeviceSettings& settings) {
    std::vector<unsigned char> blob;
    appendLittleEndian(blob, COUNTED_FORM_MARKER, 2);
    appendLittleEndian(blob, static_cast<std::uint32_t>(settings.values.size()), 4);
    for (std::int32_t value : settings.values) appendLittleEndian(blob, static_cast<std::uint32_t>(value), 4);
    return blob;
}

bool readBlobFile(const std::string& path, std::vector<unsigned char>& blob, std::string& error) {
    // A configuration blob is six settings in a few dozen bytes. Reading
    // stops a little past the largest file taken for one, so that a pipe
    // that never ends gives an error instead of filling the memory.
    constexpr size_t LARGEST_BLOB_FILE = 64 * 1024;
    if (!readableAsFile(path, error)) return false;
    // Owns the open file, so each return below closes it.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = "cannot read blob file '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        // Checked after each chunk, so at most one chunk is held beyond the limit. A file of
        // exactly 65536 bytes passes, one of 65537 is refused.
        if (bytes.size() > LARGEST_BLOB_FILE) {
            error = "blob file '" + path + "' is larger than " + std::to_string(LARGEST_BLOB_FILE) +
                    " bytes: not a configuration blob";
            return false;
        }
        // fread comes up short only at the end of the file or on an error; ferror below tells the
        // two apart.
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) {
        error = "cannot read blob file '" + path + "': " + std::strerror(errno);
        return false;
    }
    // The caller's blob is replaced only on success; an empty file succeeds and gives an empty
    // blob.
    blob = std::move(bytes);
    return true;
}

}  // namespace comm_host
