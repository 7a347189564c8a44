/*
 * Checks the serial port listing against a fake device tree instead of the machine's own. The
 * fixture rebuilds the tree under a temporary root before each test, and the tests pass that root
 * to listPorts and compare the ports that come back. One test expects three of the six device
 * nodes, with their details and printed form; the other replaces the tree with an empty dev
 * directory and expects no ports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDirectory.h"
#include "tool/PortList.h"

namespace comm_host {
namespace {

namespace fs = std::filesystem;

// A small /dev and /sys as the kernel lays them out for a USB adapter, a
// CDC modem, two legacy UART slots (one without a chip) and a by-id link.
class PortListTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path() / "root";
        const fs::path usb = root / "sys/devices/pci0000:00/usb1/1-2";
        write(usb / "idVendor", "0403\n");
        write(usb / "idProduct", "6001\n");
        write(usb / "manufacturer", "Acme\n");
        write(usb / "product", "USB Serial\n");
        write(usb / "serial", "A5XK3RJT\n");
        // The USB attributes sit two levels above this directory, so a lookup that starts at the
        // tty's device link has to climb to 1-2 to find them.
        fs::create_directories(usb / "1-2:1.0/ttyUSB0");
        fs::create_directories(root / "sys/bus/usb-serial/drivers/acme_sio");
        // A relative target resolves from the directory holding the link: six steps up from
        // ttyUSB0 reach sys, then the path goes down into bus.
        fs::create_directory_symlink("../../../../../../bus/usb-serial/drivers/acme_sio",
                                     usb / "1-2:1.0/ttyUSB0/driver");
        tty("ttyUSB0", "../../../devices/pci0000:00/usb1/1-2/1-2:1.0/ttyUSB0");

        fs::create_directories(root / "sys/devices/platform/serial8250/tty");
        fs::create_directories(root / "sys/bus/platform/drivers/serial8250");
        fs::create_directory_symlink("../../../bus/platform/drivers/serial8250",
                                     root / "sys/devices/platform/serial8250/driver");
        tty("ttyS0", "../../../devices/platform/serial8250");
        write(root / "sys/class/tty/ttyS0/type", "4\n");
        // Shares its device directory with ttyS0, so only the type file tells the two slots apart.
        tty("ttyS1", "../../../devices/platform/serial8250");
        write(root / "sys/class/tty/ttyS1/type", "0\n");      // no chip behind this slot
        fs::create_directories(root / "sys/class/tty/tty0");  // a console: no device

        for (const char* dev : {"ttyUSB0", "ttyS0", "ttyS1", "ttyACM0", "tty0", "null"}) write(root / "dev" / dev, "");
        fs::create_directories(root / "dev/serial/by-id");
        fs::create_symlink("../../ttyUSB0", root / "dev/serial/by-id/usb-Acme_USB_Serial_A5XK3RJT-if00-port0");
    }

    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void tty(const std::string& name, const std::string& device) {
        fs::create_directories(root / "sys/class/tty" / name);
        // The target is stored as text and resolved from sys/class/tty/<name>, so it needs three
        // steps up to reach sys.
        fs::create_directory_symlink(device, root / "sys/class/tty" / name / "device");
    }

    host_tool_tests::TempDirectory dir;
    fs::path root;
};

TEST_F(PortListTest, ListsRealPortsWithWhatSysfsKnows) {
    const std::vector<PortInfo> ports = listPorts(root.string());
    // Stops the test on a wrong count, since the indexing below would run past the end. ttyS1,
    // tty0 and null must be absent.
    ASSERT_EQ(ports.size(), 3u);
    // Paths come back without the temporary root, and sorted by name, not in the order SetUp
    // created them.
    EXPECT_EQ(ports[0].path, "/dev/ttyACM0");  // in /dev only: nothing more known
    EXPECT_EQ(ports[0].driver, "");
    EXPECT_EQ(ports[1].path, "/dev/ttyS0");
    EXPECT_EQ(ports[1].driver, "serial8250");
    EXPECT_EQ(ports[1].usbId, "");
    EXPECT_EQ(ports[2].path, "/dev/ttyUSB0");
    EXPECT_EQ(ports[2].driver, "acme_sio");
    // The files end in a newline, which must not appear in the values.
    EXPECT_EQ(ports[2].usbId, "0403:6001");
    EXPECT_EQ(ports[2].manufacturer, "Acme");
    EXPECT_EQ(ports[2].product, "USB Serial");
    EXPECT_EQ(ports[2].serial, "A5XK3RJT");
    EXPECT_EQ(ports[2].aliases, std::vector<std::string>{"/dev/serial/by-id/usb-Acme_USB_Serial_A5XK3RJT-if00-port0"});

    EXPECT_EQ(formatPortInfo(ports[2]),
              "/dev/ttyUSB0  driver=acme_sio  usb=0403:6001  manufacturer=\"Acme\"  product=\"USB Serial\"  "
              "serial=\"A5XK3RJT\"\n    /dev/serial/by-id/usb-Acme_USB_Serial_A5XK3RJT-if00-port0");
    // Unknown fields are left out entirely, not printed empty.
    EXPECT_EQ(formatPortInfo(ports[0]), "/dev/ttyACM0");
}

TEST_F(PortListTest, AMachineWithoutSerialPortsListsNone) {
    fs::remove_all(root);
    fs::create_directories(root / "dev");
    EXPECT_TRUE(listPorts(root.string()).empty());
}

}  // namespace
}  // namespace comm_host
