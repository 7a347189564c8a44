// The device object: one per configured device, created by CreateDeviceCtrl.
#pragma once

#include <string_view>

#include "IDeviceCtrl.h"
#include "QoltData.h"
#include "compat/CArray.h"
#include "compat/CStringArray.h"

class CDevCtrl : public virtual IDeviceCtrl {
public:
    CDevCtrl(const char* deviceName, IDevHost* host);
    ~CDevCtrl() override;
    CDevCtrl(const CDevCtrl&) = delete;
    CDevCtrl& operator=(const CDevCtrl&) = delete;

    int InitDevice(const unsigned char* data, int length) override;
    int CleanupDevice() override;
    int CollectDevData(const int* channelRefs, int count) override;
    int DevIOCtrl(const char* command) override;
    int WriteChannel(int channel, DATATYPE type, void* value) override;
    int UpdataCommunication(ICommunication* port) override;
    int ChannelRefChange(const int* channelRefs, int count) override;

    // The lower variable-access layer; the device context holds their addresses.
    static int GetParamType_Fun(QOLT_DATA& data, CString name, DATATYPE& type);
    static int GetParamValue_Fun(QOLT_DATA& data, CString name, DATATYPE type, void* value);
    static int SetParamValue_Fun(QOLT_DATA& data, CString name, DATATYPE type, void* value);

private:
    friend struct DevCtrlTesting;  // frame/DevCtrlTesting.h

    // Sizes the value arrays for n channels (n <= 0: as they are, or for
    // none). Whether they already are is decided inline, as every command
    // asks.
    void _InitValueArray(int n) {
        if (!valueArraysReady(n)) sizeValueArrays(n);
    }
    bool valueArraysReady(int n) const noexcept {
        if (m_nChannelCount != 0 && m_nChannelCount == n) return true;
        if (n > 0) return false;
        if (m_nChannelCount > 0) return true;  // known channels are never dropped
        return m_nChannelCount == 0 && m_arrValue.GetSize() == 1 && m_arrString.GetSize() == 1 &&
               m_arrChannelState.GetSize() == 1;
    }
    void sizeValueArrays(int n);
    int slotCount() const noexcept;  // slots that all three arrays have
    // A poll in two steps: the receive fills the state and string slots of
    // channels 1 and 2, then the host is handed every declared channel with
    // a new value.
    // The receive code, RECEIVE_OK when no channel asked for a receive.
    int receiveIntoChannels(const int* channelRefs, int count);
    void deliverToHost(int count);
    int runCommand(std::string_view command);
    void releaseConfiguration() noexcept;

    QOLT_DATA m_data;
    IDevHost* m_pHost;
    int m_nChannelCount = -1;
    CArray<int, int> m_arrChannelState;
    CArray<double, double> m_arrValue;
    CStringArray m_arrString;
};

// Channels whose state slots a poll always writes (channel 1: text, 2: hex).
constexpr int RECEIVE_CHANNELS = 2;
// Host flag arrays longer than this are read only up to this many channels.
constexpr int MAX_CHANNEL_FLAGS = 65536;

// Codes of the channel-state array.
constexpr int CHANNEL_WANTED = 1;
constexpr int CHANNEL_NEW_VALUE = 3;
constexpr int CHANNEL_NOTHING_NEW = 4;
