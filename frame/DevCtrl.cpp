#include "frame/DevCtrl.h"

#include <climits>
#include <new>

#include "HostCodes.h"
#include "ICommunication.h"
#include "IDevHost.h"
#include "command/DataCommands.h"
#include "command/Interpreter.h"
#include "compat/Numbers.h"
#include "service/ConfigBlob.h"
#include "service/DeviceConfig.h"
#include "service/Numeric.h"
#include "frame/OwnerArchive.h"
#include "serial/ReceiveChecks.h"
#include "serial/RecvModel.h"

namespace {
// Result of a command string without parentheses, as a positive magnitude.
constexpr int EMPTY_COMMAND_RESULT = 4;

int clampChannelCount(const int* channelRefs, int count) {
    if (channelRefs == nullptr || count < 0) return 0;
    return count > MAX_CHANNEL_FLAGS ? MAX_CHANNEL_FLAGS : count;
}

template <class Op>
int guarded(Op op) noexcept {
    try {
        return op();
    } catch (...) {
        return HOST_CODE_FAILURE;
    }
}
}  // namespace

CDevCtrl::CDevCtrl(const char* deviceName, IDevHost* host) : m_pHost(host) {
    m_data.strDevName = deviceName;
    m_data.strReserved = "";
    m_data.pHost = host;
    m_data.pfnSetParamValue = &CDevCtrl::SetParamValue_Fun;
    m_data.pfnGetParamValue = &CDevCtrl::GetParamValue_Fun;
    m_data.pfnGetParamType = &CDevCtrl::GetParamType_Fun;
}

CDevCtrl::~CDevCtrl() {
    // A host that destroys the device without CleanupDevice must not leak
    // the archive and the configuration record.
    releaseConfiguration();
}

void CDevCtrl::releaseConfiguration() noexcept {
    if (m_data.pConfig != nullptr) {
        delete m_data.pConfig;
        m_data.pConfig = nullptr;
    }
    if (m_data.pArchive != nullptr) {
        delete m_data.pArchive;
        m_data.pArchive = nullptr;
    }
}

int CDevCtrl::InitDevice(const unsigned char* data, int length) {
    if (data == nullptr || length < 0) length = 0;  // a faulty host's blob reads as empty
    try {
        delete m_data.pArchive;
        m_data.pArchive = nullptr;
        m_data.pArchive = new COwnerArchive(COwnerArchive::ARCHIVE_STORE);
        m_data.pArchive->SvrWrite(data, length);
        m_data.pArchive->setPosition(0);
        m_data.pArchive->SvrChangeMode(COwnerArchive::ARCHIVE_LOAD);
    } catch (...) {
        delete m_data.pArchive;
        m_data.pArchive = nullptr;
    }
    try {
        if (m_data.pConfig != nullptr) return 0;  // a later InitDevice keeps the settings in force
        m_data.pConfig = new DeviceConfig;
        // The archive's buffer, as it holds the blob, is what is decoded.
        CByteArray* stored = m_data.pArchive != nullptr ? &m_data.pArchive->buffer() : nullptr;
        comm::decodeSettings(stored != nullptr ? stored->GetData() : nullptr, stored != nullptr ? stored->GetSize() : 0,
                             m_data.pConfig->settings);
    } catch (...) {
        // Out of memory while building the record: whatever record there is
        // stays, and a missing one reads as the defaults.
    }
    return 0;
}

int CDevCtrl::CleanupDevice() {
    releaseConfiguration();
    return 0;
}

void CDevCtrl::sizeValueArrays(int n) {
    if (n < 0) n = 0;
    try {
        m_arrValue.SetSize(n + 1);
        m_arrString.SetSize(n + 1);
        m_arrChannelState.SetSize(n + 1);
    } catch (...) {
        // The arrays may now differ in size: forget the count so that the
        // next call sizes all three again.
        m_nChannelCount = -1;
        throw;
    }
    m_nChannelCount = n;
}

int CDevCtrl::slotCount() const noexcept {
    int slots = m_arrValue.GetSize();
    if (m_arrString.GetSize() < slots) slots = m_arrString.GetSize();
    if (m_arrChannelState.GetSize() < slots) slots = m_arrChannelState.GetSize();
    return slots;
}

int CDevCtrl::CollectDevData(const int* channelRefs, int count) {
    return guarded([&] {
        count = clampChannelCount(channelRefs, count);
        if (m_data.pComm != nullptr) m_data.pComm->SetCurrentDevice(m_data.strDevName.GetString());
        _InitValueArray(count);
        if (m_pHost == nullptr) return -3;

        const int received = receiveIntoChannels(channelRefs, count);
        deliverToHost(count);
        // Nothing received is no failure of a poll; settings that cannot keep
        // a reply are, or a poll would report success while it never reads.
        return received == RECEIVE_NOT_KEPT ? RECEIVE_NOT_KEPT : static_cast<int>(m_arrValue[0]);
    });
}

int CDevCtrl::receiveIntoChannels(const int* channelRefs, int count) {
    // The receive step always writes channels 1 and 2, so their slots
    // exist even for a host that declared fewer channels.
    if (m_arrValue.GetSize() < RECEIVE_CHANNELS + 1) m_arrValue.SetSize(RECEIVE_CHANNELS + 1);
    if (m_arrString.GetSize() < RECEIVE_CHANNELS + 1) m_arrString.SetSize(RECEIVE_CHANNELS + 1);
    if (m_arrChannelState.GetSize() < RECEIVE_CHANNELS + 1) m_arrChannelState.SetSize(RECEIVE_CHANNELS + 1);
    int* states = m_arrChannelState.GetData();
    states[0] = 1;
    for (int k = 1; k <= count; ++k) states[k] = channelRefs[k - 1];

    const int protocol = comm::readSetting(m_data, SETTING_PROTOCOL);
    int code = RECEIVE_OK;
    if (states[1] == CHANNEL_WANTED || states[2] == CHANNEL_WANTED) {
        CString text;
        code = CDevBas::mfRecvModel(m_data, text);
        if (text.IsEmpty()) {
            states[1] = states[2] = CHANNEL_NOTHING_NEW;
        } else {
            states[1] = states[2] = CHANNEL_NEW_VALUE;
            if (protocol == STRING_PROTOCOL) {
                m_arrString.GetData()[1] = text;
                states[2] = CHANNEL_NOTHING_NEW;
            } else {
                m_arrString.GetData()[2] = text;
                states[1] = CHANNEL_NOTHING_NEW;
            }
        }
    } else {
        states[1] = states[2] = CHANNEL_NOTHING_NEW;
    }
    m_arrValue[0] = 0.0;
    return code;
}

void CDevCtrl::deliverToHost(int count) {
    // Only channels the host declared are delivered.
    const int* states = m_arrChannelState.GetData();
    const int last = count < slotCount() - 1 ? count : slotCount() - 1;
    for (int k = 1; k <= last; ++k) {
        if (states[k] != CHANNEL_NEW_VALUE) continue;
        int type = 0;
        if (m_pHost->GetChannelType(k - 1, &type) != 0) continue;
        switch (type) {
            case DATATYPE_INT:
                m_pHost->SetChannelInt(k - 1, CDevServer::Double2Int(m_arrValue[k]));
                break;
            case DATATYPE_DOUBLE:
                m_pHost->SetChannelDouble(k - 1, m_arrValue[k]);
                break;
            case DATATYPE_STRING: {
                const CString& text = m_arrString.GetData()[k];
                std::string value(text.GetString(), static_cast<size_t>(text.GetLength()));
                m_pHost->SetChannelString(k - 1, &value);
                break;
            }
            default:
                break;
        }
    }
}

int CDevCtrl::runCommand(std::string_view command) {
    _InitValueArray(0);
    if (m_arrValue.GetSize() < 1) return HOST_CODE_FAILURE;
    qolt_device::SvrDevIOCtrl(m_data, command, m_arrValue);
    return static_cast<int>(m_arrValue[0]);
}

int CDevCtrl::DevIOCtrl(const char* command) {
    return guarded([&] {
        if (m_data.pComm != nullptr) m_data.pComm->SetCurrentDevice(m_data.strDevName.GetString());
        // Read where the host keeps it: a command of a megabyte is not
        // copied. A null command is the empty command.
        return runCommand(command != nullptr ? std::string_view(command) : std::string_view());
    });
}

int CDevCtrl::WriteChannel(int channel, DATATYPE type, void* value) {
    return guarded([&] {
        if (m_data.pComm != nullptr) m_data.pComm->SetCurrentDevice(m_data.strDevName.GetString());
        _InitValueArray(0);
        if (m_arrValue.GetSize() < 1) return HOST_CODE_FAILURE;
        // The value is operator input: it goes to the channel-write handler
        // as "channel=value" and is never parsed as a command string, so a
        // value holding ")" or "(" cannot start further commands.
        // The channel number is the index + 1; a host may pass INT_MAX, which
        // stays INT_MAX (a channel no protocol calls 1) instead of overflowing.
        const int number = channel < INT_MAX ? channel + 1 : INT_MAX;
        // Numbers are printed as "%d" and "%lf" by the one printer of every
        // build, so the desktop sends "inf" as the panel does.
        CString args;
        if (value != nullptr && (type == DATATYPE_DOUBLE || type == DATATYPE_STRING || type == DATATYPE_INT)) {
            compat::appendDecimal(args, number);
            args += '=';
            if (type == DATATYPE_DOUBLE) compat::appendFixed(args, *static_cast<const double*>(value));
            if (type == DATATYPE_STRING) args += static_cast<const char*>(value);
            if (type == DATATYPE_INT) compat::appendDecimal(args, *static_cast<const int*>(value));
        }
        if (args.IsEmpty()) {
            m_arrValue[0] = EMPTY_COMMAND_RESULT;  // as for a command without parentheses
        } else {
            const int code = CDevBas::mf_QoltWrite(m_data, args);
            m_arrValue[0] = code < 0 ? -static_cast<double>(code) : 0.0;
        }
        return static_cast<int>(m_arrValue[0]);
    });
}

int CDevCtrl::UpdataCommunication(ICommunication* port) {
    return guarded([&] {
        m_data.pComm = port;
        if (port == nullptr) return 0;
        const int kind = port->GetCommType();
        if (kind == 1) {
            m_data.nCommType = 2;
        } else if (kind == 2) {
            m_data.nCommType = 1;
        } else {
            return HOST_CODE_BAD_ARGUMENT;
        }
        return 0;
    });
}

int CDevCtrl::ChannelRefChange(const int* channelRefs, int count) {
    return guarded([&] {
        _InitValueArray(count < 0 ? count : (count > MAX_CHANNEL_FLAGS ? MAX_CHANNEL_FLAGS : count));
        (void)channelRefs;  // the flags are not looked at
        return 0;
    });
}
