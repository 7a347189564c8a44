#include "service/DeviceConfig.h"

#include "service/PortWait.h"

namespace comm {

int readSetting(const QOLT_DATA& data, int index) noexcept {
    if (index < 0 || index >= SETTING_COUNT) return 0;
    if (data.pConfig == nullptr || data.pConfig->settings.GetSize() <= index) return DEFAULT_SETTINGS[index];
    return data.pConfig->settings[index];
}

DeviceSettings readSettings(const QOLT_DATA& data) noexcept {
    // A full record, the usual case, is read in one go: every transaction
    // reads the settings, and asking for each field apart checked the record
    // six times over. A missing or short one is read field by field, each
    // missing field its default.
    if (data.pConfig != nullptr && data.pConfig->settings.GetSize() >= SETTING_COUNT) {
        const int* stored = data.pConfig->settings.GetData();
        const int wait = stored[SETTING_WAIT];
        return DeviceSettings{stored[SETTING_PROTOCOL],
                              stored[SETTING_END_MODE],
                              wait < 0 ? DEFAULT_SETTINGS[SETTING_WAIT] : wait,  // as configuredWait reads it
                              stored[SETTING_STOP_CHAR],
                              stored[SETTING_STOP_LENGTH],
                              stored[SETTING_START_CHAR]};
    }
    return DeviceSettings{readSetting(data, SETTING_PROTOCOL),    readSetting(data, SETTING_END_MODE),
                          configuredWait(data),                   readSetting(data, SETTING_STOP_CHAR),
                          readSetting(data, SETTING_STOP_LENGTH), readSetting(data, SETTING_START_CHAR)};
}

}  // namespace comm
