// What the tests and the fuzz targets reach inside a device object, kept out
// of its production header.
#pragma once

#include "frame/DevCtrl.h"

struct DevCtrlTesting {
    static QOLT_DATA& context(CDevCtrl& dev) noexcept { return dev.m_data; }
    static int channelCount(const CDevCtrl& dev) noexcept { return dev.m_nChannelCount; }
    static CArray<int, int>& channelStates(CDevCtrl& dev) noexcept { return dev.m_arrChannelState; }
    static CArray<double, double>& values(CDevCtrl& dev) noexcept { return dev.m_arrValue; }
    static CStringArray& strings(CDevCtrl& dev) noexcept { return dev.m_arrString; }
};
