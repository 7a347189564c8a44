/*
 * Reads settings one at a time, so a record of three values supplies indexes 0 to 2 and the
 * defaults fill the rest.
 */
#include "service/DeviceConfig.h"

#include "service/PortWait.h"

namespace comm {

int readSetting(const QOLT_DATA& data, int index) noexcept {
    // Checked first because the index also subscripts DEFAULT_SETTINGS, which has only six
    // entries.
    if (index < 0 || index >= SETTING_COUNT) return 0;
    if (data.pConfig == nullptr || data.pConfig->settings.GetSize() <= index) return DEFAULT_SETTINGS[index];
    return data.pConfig->settings[index];
}

DeviceSettings readSettingsOneByOne(const QOLT_DATA& data) noexcept {
    return DeviceSettings{readSetting(data, SETTING_PROTOCOL),    readSetting(data, SETTING_END_MODE),
                          configuredWait(data),                   readSetting(data, SETTING_STOP_CHAR),
                          readSetting(data, SETTING_STOP_LENGTH), readSetting(data, SETTING_START_CHAR)};
}

}  // namespace comm
