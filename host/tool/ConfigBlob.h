// The configuration blob the tool hands to InitDevice: the six device
// settings, from --set or from a file a panel project stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace comm_host {

// The settings in blob order, with the values a new device starts from.
struct DeviceSettings {
    enum Index { Protocol, EndMode, Wait, StopChar, StopLength, StartChar, Count };
    std::array<std::int32_t, Count> values{1, 1, 500, 13, 8, 2};
};

// The names --set accepts, in blob order ("protocol", "endmode", ...).
const std::array<const char*, DeviceSettings::Count>& settingNames();

// Applies "name=value,name=value" (names or indices 0-5; values decimal or
// 0x-hex) on top of `settings`. False with a one-line reason on bad input;
// `settings` is then unchanged.
bool applySettings(const std::string& text, DeviceSettings& settings, std::string& error);

// The counted form: marker 20000 as two bytes, count, then the values, all
// little-endian.
std::vector<unsigned char> countedBlob(const DeviceSettings& settings);

// Reads a blob file as it stands. False with a reason when it cannot be read.
bool readBlobFile(const std::string& path, std::vector<unsigned char>& blob, std::string& error);

}  // namespace comm_host
