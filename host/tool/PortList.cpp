/*
 * Builds a list of serial ports by merging three directory scans into one map keyed by tty name,
 * then fills in driver and USB details from sysfs. The scans must finish before the details are
 * read, since each can add a port or extend one already found. Filesystem queries take an error
 * code, so an absent directory or attribute leaves fields empty. A separate formatter turns one
 * port into text.
 */
#include "tool/PortList.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "tool/TextUtil.h"

namespace comm_host {
namespace {

namespace fs = std::filesystem;

// Yields an empty string when the file can't be opened, which callers treat as an unknown value.
std::string readAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return trimmed(text);
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool hasPrefix(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isSerialName(const std::string& name) {
    return hasPrefix(name, "ttyUSB") || hasPrefix(name, "ttyACM") || hasPrefix(name, "ttyS");
}

// A serial-core port of type 0 is a slot without a chip behind it.
bool isEmptyUartSlot(const fs::path& ttyDir) {
    std::error_code ec;
    return fs::exists(ttyDir / "type", ec) && readAttribute(ttyDir / "type") == "0";
}

void describeFromSysfs(const fs::path& sysRoot, PortInfo& port, const std::string& name) {
    std::error_code ec;
    const fs::path ttyDir = sysRoot / "class" / "tty" / name;
    const fs::path driverLink = ttyDir / "device" / "driver";
    if (fs::is_symlink(driverLink, ec)) port.driver = fs::read_symlink(driverLink, ec).filename().string();
    // The USB device is an ancestor of the tty's device: the first with idVendor.
    fs::path dir = fs::canonical(ttyDir / "device", ec);
    // Without a resolvable device there is no ancestor to climb, and the USB fields stay empty.
    if (ec) return;
    const std::string stop = fs::weakly_canonical(sysRoot, ec).string();
    // Each parent path is shorter, so comparing lengths ends the climb at the sysfs root.
    for (; dir.string().size() > stop.size() && dir.has_parent_path(); dir = dir.parent_path()) {
        if (!fs::exists(dir / "idVendor", ec)) continue;
        port.usbId = readAttribute(dir / "idVendor") + ":" + readAttribute(dir / "idProduct");
        port.manufacturer = readAttribute(dir / "manufacturer");
        port.product = readAttribute(dir / "product");
        port.serial = readAttribute(dir / "serial");
        return;
    }
}

}  // namespace

std::vector<PortInfo> listPorts(const std::string& root) {
    const fs::path devRoot = fs::path(root.empty() ? "/" : root) / "dev";
    const fs::path sysRoot = fs::path(root.empty() ? "/" : root) / "sys";
    std::error_code ec;
    std::map<std::string, PortInfo> ports;  // by tty name, sorted
    const auto add = [&](const std::string& name) -> PortInfo& {
        // Creates the entry on first sight and returns the same one later, so a port found by
        // several scans appears once.
        PortInfo& port = ports[name];
        // The reported path leaves out `root`: with root "/tmp/x", a node in /tmp/x/dev is still
        // shown as /dev/ttyUSB0.
        port.path = "/dev/" + name;
        return port;
    };

    for (const auto& entry : fs::directory_iterator(sysRoot / "class" / "tty", ec)) {
        const std::string name = entry.path().filename().string();
        if (fs::exists(entry.path() / "device", ec) && !isEmptyUartSlot(entry.path())) add(name);
    }
    // Catches nodes that have no sysfs device entry; names are filtered here because /dev also
    // holds consoles and unrelated devices.
    for (const auto& entry : fs::directory_iterator(devRoot, ec)) {
        const std::string name = entry.path().filename().string();
        if (isSerialName(name) && !isEmptyUartSlot(sysRoot / "class" / "tty" / name)) add(name);
    }
    for (const auto& entry : fs::directory_iterator(devRoot / "serial" / "by-id", ec)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(entry.path(), linkError);
        if (linkError) continue;
        // Only the link target's last component matters: "../../ttyUSB0" becomes the key
        // "ttyUSB0".
        add(target.filename().string()).aliases.push_back("/dev/serial/by-id/" + entry.path().filename().string());
    }
    std::vector<PortInfo> result;
    // Keys sort as text, so ttyUSB10 comes before ttyUSB2.
    for (auto& [name, port] : ports) {
        describeFromSysfs(sysRoot, port, name);
        result.push_back(port);
    }
    return result;
}

std::string formatPortInfo(const PortInfo& port) {
    std::string line = port.path;
    const auto fact = [&](const char* key, const std::string& value, bool quote) {
        if (!value.empty()) line += std::string("  ") + key + "=" + (quote ? "\"" + value + "\"" : value);
    };
    fact("driver", port.driver, false);
    fact("usb", port.usbId, false);
    fact("manufacturer", port.manufacturer, true);
    fact("product", port.product, true);
    fact("serial", port.serial, true);
    for (const std::string& alias : port.aliases) line += "\n    " + alias;
    return line;
}

}  // namespace comm_host
