// Which tool and which plug-in a user is running, for --version.
#pragma once

#include <string>

namespace comm_host {

// The version text a plug-in file carries ("Comm 1.1.0 (Linux x86_64,
// Release)"), read from the file without loading it. Empty, with the reason
// in `error`, when the file cannot be read or carries no such text.
std::string recordedDriverVersion(const std::string& path, std::string& error);

// What --version prints: the tool's version and build kind, then the plug-in
// it would load with its recorded version.
std::string versionReport(const std::string& driverPath);

}  // namespace comm_host
