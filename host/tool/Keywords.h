// The driver's command keywords, as a user types them, for completion at
// the prompt. The plug-in exports no keyword table (only its two entry
// points), so the tool keeps this list; a test holds it against the
// keyword table of docs/commands.md.
#pragma once

#include <string>
#include <vector>

namespace comm_host {

// The 27 command keywords, then the 42 catalogue CRC names.
const std::vector<std::string>& commandKeywords();

}  // namespace comm_host
