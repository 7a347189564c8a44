// A directory of one's own under the test temp folder, removed afterwards:
// test programs of several build trees may run at the same time.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace host_tool_tests {

class TempDirectory {
public:
    TempDirectory() {
        std::string pattern = ::testing::TempDir() + "comm-host-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) ADD_FAILURE() << "cannot make a directory from " << pattern;
        path_ = pattern;
    }
    ~TempDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace host_tool_tests
