// "SETPARAM(index=value, ...)": changes settings in memory, item by item.
#include <utility>
#include <vector>

#include "command/DataCommands.h"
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

namespace CDevBas {

int mf_SetParam(QOLT_DATA& data, CString& args) {
    if (data.pConfig == nullptr || data.pConfig->settings.GetSize() < SETTING_COUNT) return SETPARAM_REJECTED;
    CArray<int, int>& settings = data.pConfig->settings;
    // Items before a rejected one stay applied; later ones are not looked at.
    for (CString& item : CDevServer::SplitCString(args, ",")) {
        CString left, right;
        if (CDevServer::SvrGetCmdStr(item, "=", left, right) == 0) return SETPARAM_REJECTED;
        int index = 0;  // a string variable reads as 0, here and on the right
        to_T(data, left, index);
        if (index < 0 || index >= SETTING_COUNT) return SETPARAM_REJECTED;
        double number = 0.0;
        CDevServer::SvrGetParaValue(data, std::move(right), number);
        int stored = 0;
        if (!acceptedValue(index, number, stored)) return SETPARAM_REJECTED;
        settings[index] = stored;
    }
    return SETPARAM_APPLIED;
}

}  // namespace CDevBas
