// This file is saved in UTF-8 and GCC keeps narrow literals as they stand,
// so the texts reach the terminal in UTF-8.
#include "tool/DriverInfo.h"

#include "tool/ConfigBlob.h"

namespace comm_host {
namespace {

// An option text as the driver carries it, and in English.
struct OptionText {
    const char* driver;
    const char* english;
};

struct SettingText {
    const char* label;
    const char* english;
    OptionText options[5];  // option texts, {nullptr, nullptr}-terminated when fewer
};

const SettingText SETTING_TEXTS[DeviceSettings::Count] = {
    {"协议类型", "protocol type", {{"0 - 字符串协议", "string protocol"}, {"1 - 16进制协议", "hexadecimal protocol"}}},
    {"读串口的结束方式",
     "how a serial read ends",
     {{"0 - 给定结束字符", "given stop character"},
      {"1 - 给定长度", "given length"},
      {"2 - 给定时间", "given time"},
      {"3 - 给定结束字符或长度", "given stop character or length"},
      {"4 - 给定起始字符和结束字符", "given start and stop character"}}},
    {"通讯等待时间", "communication wait time (ms)", {}},
    {"读串口停止字符", "read stop character", {}},
    {"读串口停止长度", "read stop length", {}},
    {"读串口起始符", "read start character", {}},
};

}  // namespace

std::string driverDescription() {
    std::string text;
    text += "Device:          串口收发数据 (serial port send and receive data)\n";
    text += "Help file:       Comm\n";
    text += "Driver files:    CommU.drv, CommE.drv\n";
    text += "State label:     通讯状态 (communication state)\n";
    text += "Property prefix: 0X\n";
    text += "Settings (--set name, label, options):\n";
    const DeviceSettings defaults;
    for (size_t i = 0; i < DeviceSettings::Count; ++i) {
        const SettingText& s = SETTING_TEXTS[i];
        text += "  " + std::to_string(i) + " " + settingNames()[i] + "  " + s.label + " (" + s.english + "), default " +
                std::to_string(defaults.values[i]) + "\n";
        for (const OptionText& option : s.options)
            if (option.driver != nullptr)
                text += std::string("      ") + option.driver + " (" + option.english + ")\n";
    }
    text += "Channels:\n";
    text += "  1  字符值 (character value)\n";
    text += "  2  16进制值 (hexadecimal value)\n";
    return text;
}

}  // namespace comm_host
