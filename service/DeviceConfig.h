// The device's six settings, as read from the stored configuration blob and
// changed at run time by SETPARAM.
#pragma once

#include "QoltData.h"
#include "compat/CArray.h"

enum SettingIndex : int {
    SETTING_PROTOCOL = 0,     // a ProtocolType
    SETTING_END_MODE = 1,     // an EndMode
    SETTING_WAIT = 2,         // communication wait time in ms, bounded as service/PortWait.h says
    SETTING_STOP_CHAR = 3,    // low 8 bits are the stop byte
    SETTING_STOP_LENGTH = 4,  // bytes
    SETTING_START_CHAR = 5,   // low 8 bits are the start byte
};
constexpr int SETTING_COUNT = 6;

// The values of SETTING_PROTOCOL: what crosses the line for a text.
enum ProtocolType : int {
    STRING_PROTOCOL = 0,  // the text's own bytes
    HEX_PROTOCOL = 1,     // the text is hexadecimal digits, two a byte
};
constexpr int PROTOCOL_TYPES = 2;

// The values of SETTING_END_MODE: how a serial read ends.
enum EndMode : int {
    END_BY_STOP_CHAR = 0,
    END_BY_LENGTH = 1,
    END_BY_TIME = 2,
    END_BY_STOP_CHAR_OR_LENGTH = 3,
    END_BY_START_AND_STOP_CHAR = 4,
};
constexpr int END_MODES = 5;
constexpr int DEFAULT_SETTINGS[SETTING_COUNT] = {1, 1, 500, 13, 8, 2};

// The configuration record: storage for at least six settings.
struct DeviceConfig {
    CArray<int, int> settings;
};

// The six settings as a receive or send sees them.
struct DeviceSettings {
    int protocol;
    int endMode;
    int wait;  // never negative: comm::configuredWait
    int stopChar;
    int stopLength;
    int startChar;
};

// Before InitDevice there is no record; every poll, command and channel write
// then works with the defaults rather than touching a missing record.
namespace comm {
int readSetting(const QOLT_DATA& data, int index) noexcept;
// A missing or short record, field by field, each missing field its default.
DeviceSettings readSettingsOneByOne(const QOLT_DATA& data) noexcept;
// A full record, the usual case, is read in one go and inline: every
// transaction reads the settings, and asking for each field apart checked
// the record six times over.
inline DeviceSettings readSettings(const QOLT_DATA& data) noexcept {
    if (data.pConfig == nullptr || data.pConfig->settings.GetSize() < SETTING_COUNT) return readSettingsOneByOne(data);
    const int* stored = data.pConfig->settings.GetData();
    const int wait = stored[SETTING_WAIT];
    return DeviceSettings{stored[SETTING_PROTOCOL],
                          stored[SETTING_END_MODE],
                          wait < 0 ? DEFAULT_SETTINGS[SETTING_WAIT] : wait,  // as comm::configuredWait reads it
                          stored[SETTING_STOP_CHAR],
                          stored[SETTING_STOP_LENGTH],
                          stored[SETTING_START_CHAR]};
}
}  // namespace comm
