// The built-in device behaviours; Simulator.h describes each one.
#pragma once

#include <memory>
#include <vector>

#include "sim/Recording.h"
#include "sim/Simulator.h"

namespace comm_host {

std::unique_ptr<DeviceBehaviour> makeEchoDevice();
std::unique_ptr<DeviceBehaviour> makeTextDevice();
std::unique_ptr<DeviceBehaviour> makeStxDevice();
std::unique_ptr<DeviceBehaviour> makeStreamDevice();
std::unique_ptr<DeviceBehaviour> makeModbusDevice();
// Plays a recorded session back (replay:FILE).
std::unique_ptr<DeviceBehaviour> makeReplayDevice(const std::vector<RecordedBlock>& recording);

}  // namespace comm_host
