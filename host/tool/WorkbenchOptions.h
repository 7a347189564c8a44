// The options of the workbench around the driver: pacing (--repeat,
// --interval), timing, the log, the monitor, the modem lines and
// reconnecting. Kept beside Options.cpp, which parses the rest.
#pragma once

#include <string>

#include "tool/ConfigBlob.h"

namespace CLI {
class App;
}

namespace comm_host {

struct ToolOptions;

// The texts as CLI11 collects them.
struct WorkbenchRaw {
    std::string rts;
    std::string dtr;
    std::string split;
    bool forGiven = false;
};

void addWorkbenchOptions(CLI::App& app, ToolOptions& options, WorkbenchRaw& raw);

// After parsing: checks the combinations and fills what follows from the
// texts. `settings` are the device settings of --set (defaults with --blob,
// `blobGiven`).
bool convertWorkbench(CLI::App& app, const WorkbenchRaw& raw, const DeviceSettings& settings, bool blobGiven,
                      ToolOptions& options, std::string& error);

}  // namespace comm_host
