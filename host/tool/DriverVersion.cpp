#include "tool/DriverVersion.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CommVersion.h"

namespace comm_host {
namespace {

// libelf rather than our own reading of the headers: a file handed to
// --driver may be anything, and libelf checks every offset and size of a
// broken or truncated one.
class ElfFile {
public:
    explicit ElfFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0 && elf_version(EV_CURRENT) != EV_NONE) elf_ = elf_begin(fd_, ELF_C_READ, nullptr);
    }
    ~ElfFile() {
        if (elf_ != nullptr) elf_end(elf_);
        if (fd_ >= 0) ::close(fd_);
    }
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    bool isElf() const { return elf_ != nullptr && elf_kind(elf_) == ELF_K_ELF; }

    // The bytes of the section of this name; empty when there is none.
    std::string section(const char* name) const {
        size_t names = 0;
        if (elf_getshdrstrndx(elf_, &names) != 0) return {};
        for (Elf_Scn* scn = elf_nextscn(elf_, nullptr); scn != nullptr; scn = elf_nextscn(elf_, scn)) {
            GElf_Shdr header;
            if (gelf_getshdr(scn, &header) == nullptr || header.sh_type == SHT_NOBITS) continue;
            const char* found = elf_strptr(elf_, names, header.sh_name);
            if (found == nullptr || std::strcmp(found, name) != 0) continue;
            const Elf_Data* data = elf_getdata(scn, nullptr);
            if (data == nullptr || data->d_buf == nullptr) return {};
            return std::string(static_cast<const char*>(data->d_buf), data->d_size);
        }
        return {};
    }

private:
    int fd_;
    Elf* elf_ = nullptr;
};

}  // namespace

std::string recordedDriverVersion(const std::string& path, std::string& error) {
    const ElfFile file(path);
    if (!file.opened()) {
        error = std::strerror(errno);
        return {};
    }
    if (!file.isElf()) {
        error = "not a shared object";
        return {};
    }
    std::string text = file.section(COMM_VERSION_SECTION);
    // The stamp is a C string; whatever follows its terminator is padding.
    text = text.substr(0, text.find('\0'));
    if (text.empty()) error = "no version recorded in it";
    return text;
}

std::string versionReport(const std::string& driverPath) {
    std::string report = "comm-host " COMM_VERSION " (" COMM_BUILD_KIND ")\n";
    std::string error;
    const std::string driverVersion = recordedDriverVersion(driverPath, error);
    report += "driver " + driverPath + ": " + (driverVersion.empty() ? error : driverVersion) + "\n";
    return report;
}

}  // namespace comm_host
