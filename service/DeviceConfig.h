// The device's six settings, as read from the stored configuration blob and
// changed at run time by SETPARAM.
#pragma once

#include "QoltData.h"
#include "compat/CArray.h"

enum SettingIndex : int {
    SETTING_PROTOCOL = 0,     // 0 string protocol, 1 hexadecimal protocol
    SETTING_END_MODE = 1,     // how a serial read ends, 0 to 4
    SETTING_WAIT = 2,         // communication wait time, handed to the port
    SETTING_STOP_CHAR = 3,    // low 8 bits are the stop byte
    SETTING_STOP_LENGTH = 4,  // bytes
    SETTING_START_CHAR = 5,   // low 8 bits are the start byte
};
constexpr int SETTING_COUNT = 6;
constexpr int DEFAULT_SETTINGS[SETTING_COUNT] = {1, 1, 500, 13, 8, 2};

// The configuration record: storage for at least six settings.
struct DeviceConfig {
    CArray<int, int> settings;
};

// The six settings as a receive or send sees them.
struct DeviceSettings {
    int protocol;
    int endMode;
    int wait;
    int stopChar;
    int stopLength;
    int startChar;
};

// Before InitDevice there is no record; every poll, command and channel write
// then works with the defaults rather than touching a missing record.
DeviceSettings readSettings(const QOLT_DATA& data) noexcept;
int readSetting(const QOLT_DATA& data, int index) noexcept;
