// "SETPARAM(index=value, ...)": changes settings in memory, item by item.
#include "command/DataCommands.h"
#include "compat/Blank.h"
#include "service/Split.h"
#include "service/DeviceConfig.h"
#include "service/Numeric.h"
#include "service/PortWait.h"
#include "service/VarAccess.h"

namespace {
constexpr int SETPARAM_APPLIED = 0;
// An item without "=", a bad index or value, or no configuration record yet
// (before InitDevice there is nothing to change).
constexpr int SETPARAM_REJECTED = -2;

// The value a setting stores, or false when the setting refuses it.
bool acceptedValue(int index, double number, int& stored) {
    // A wait is bounded rather than rounded through 32 bits (service/PortWait.h).
    if (index == SETTING_WAIT) return comm::scriptWait(number, stored);
    int value = CDevServer::Double2Int(number);
    switch (index) {
        case SETTING_PROTOCOL:
            if (value < 0 || value >= PROTOCOL_TYPES) return false;
            break;
        case SETTING_END_MODE:
            if (value < 0 || value >= END_MODES) return false;
            break;
        case SETTING_STOP_CHAR:
        case SETTING_START_CHAR:
            value &= 0xFF;  // a character setting keeps its byte
            break;
        default:
            break;
    }
    stored = value;
    return true;
}
}  // namespace

namespace comm {

int setParam(QOLT_DATA& data, std::string_view args) {
    if (data.pConfig == nullptr || data.pConfig->settings.GetSize() < SETTING_COUNT) return SETPARAM_REJECTED;
    CArray<int, int>& settings = data.pConfig->settings;
    // Items before a rejected one stay applied; later ones are not looked at.
    for (std::string_view item : splitArgs(args, ",")) {
        // SvrGetCmdStr's cut at the first "=", both sides trimmed.
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos) return SETPARAM_REJECTED;
        int index = 0;  // a string variable reads as 0, here and on the right
        readInt(data, trimmed(item.substr(0, equals)), index);
        if (index < 0 || index >= SETTING_COUNT) return SETPARAM_REJECTED;
        double number = 0.0;
        readNumber(data, trimmed(item.substr(equals + 1)), number);
        int stored = 0;
        if (!acceptedValue(index, number, stored)) return SETPARAM_REJECTED;
        settings[index] = stored;
    }
    return SETPARAM_APPLIED;
}

}  // namespace comm

namespace CDevBas {

int mf_SetParam(QOLT_DATA& data, CString& args) { return comm::setParam(data, comm::viewOf(args)); }

}  // namespace CDevBas
