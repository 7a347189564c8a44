/*
 * Caps waits in portWait and scriptWait; configuredWait replaces only negative values, so its
 * result may still exceed MAX_PORT_WAIT.
 */
#include "service/PortWait.h"

#include "service/DeviceConfig.h"
#include "service/Numeric.h"

namespace comm {

unsigned int portWait(unsigned int wait) noexcept {
    return wait < static_cast<unsigned int>(MAX_PORT_WAIT) ? wait : static_cast<unsigned int>(MAX_PORT_WAIT);
}

bool scriptWait(double number, int& wait) noexcept {
    if (number >= MAX_PORT_WAIT) {
        wait = MAX_PORT_WAIT;
        return true;
    }
    const int rounded = CDevServer::Double2Int(number);  // NaN gives 0
    // A wait of -0.4 becomes -0.9, truncates to 0 and is accepted; -0.5 gives -1 and is refused.
    if (rounded < 0) return false;
    wait = rounded;
    return true;
}

int configuredWait(const QOLT_DATA& data) noexcept {
    const int wait = readSetting(data, SETTING_WAIT);
    return wait < 0 ? DEFAULT_SETTINGS[SETTING_WAIT] : wait;
}

}  // namespace comm
