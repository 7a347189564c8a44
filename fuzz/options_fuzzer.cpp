// comm-host's command line: one input is the arguments, separated by zero
// bytes (an argument cannot hold one). Whatever they are, parsing ends in a
// run, a help text or a usage error; a usage error is one non-empty line
// that the terminal shows as it stands; a run carries a configuration blob
// whose settings a device can work with. The --set texts also go straight to
// the settings parser, which must leave the settings alone when it refuses,
// and the --sim-faults texts to the fault parser, which gives probabilities
// or an error naming the option.
// Options that name files to read or write (--blob, --vars, --record,
// --junit) are left out here: the blob file and the recording have targets of
// their own, and a fuzzer must not touch the machine's files.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/LineFaults.h"
#include "tool/ConfigBlob.h"
#include "tool/Options.h"

namespace {

using comm_host::DeviceSettings;

std::vector<std::string> argumentsOf(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    return args;
}

bool namesAFile(const std::string& arg) {
    for (const char* option : {"--blob", "--vars", "--record", "--junit"})
        if (arg.rfind(option, 0) == 0) return true;
    return false;
}

std::int32_t valueAt(const std::vector<unsigned char>& blob, size_t offset) {
    std::uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k) value |= static_cast<std::uint32_t>(blob[offset + k]) << (8 * k);
    return static_cast<std::int32_t>(value);
}

// The counted form of six settings, each in the range a device accepts.
bool usableBlob(const std::vector<unsigned char>& blob) {
    if (blob.size() != 2 + 4 + 4 * DeviceSettings::Count || blob[0] != 0x20 || blob[1] != 0x4E) return false;
    if (valueAt(blob, 2) != DeviceSettings::Count) return false;
    const auto setting = [&blob](int index) { return valueAt(blob, 6 + 4 * static_cast<size_t>(index)); };
    const std::int32_t protocol = setting(DeviceSettings::Protocol);
    const std::int32_t endMode = setting(DeviceSettings::EndMode);
    const std::int32_t stopChar = setting(DeviceSettings::StopChar);
    const std::int32_t startChar = setting(DeviceSettings::StartChar);
    return (protocol == 0 || protocol == 1) && endMode >= 0 && endMode <= 4 && stopChar >= 0 && stopChar <= 255 &&
           startChar >= 0 && startChar <= 255 && setting(DeviceSettings::StopLength) >= 0;
}

bool oneLine(const std::string& message) {
    if (message.empty()) return false;
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = argumentsOf(data, size);
    for (const std::string& arg : args)
        if (namesAFile(arg)) return -1;  // not added to the corpus

    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--set" || i + 1 >= args.size()) continue;
        DeviceSettings settings;
        settings.values = {0, 4, -7, 255, 0, 0};  // none of them the defaults
        const DeviceSettings before = settings;
        std::string error;
        if (comm_host::applySettings(args[i + 1], settings, error)) {
            if (!usableBlob(comm_host::countedBlob(settings))) std::abort();
        } else if (settings.values != before.values || error.empty()) {
            std::abort();
        }
    }

    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--sim-faults" || i + 1 >= args.size()) continue;
        comm_host::FaultRates rates;
        std::string error;
        if (comm_host::parseFaultRates(args[i + 1], rates, error)) {
            for (const double rate : {rates.drop, rates.corrupt, rates.extra, rates.silence, rates.split})
                if (!(rate >= 0 && rate <= 1)) std::abort();
        } else if (error.rfind("--sim-faults", 0) != 0) {
            std::abort();
        }
    }

    comm_host::ToolOptions options;
    std::string message;
    switch (comm_host::parseOptions(args, options, message)) {
        case comm_host::ParseOutcome::Run:
            if (!usableBlob(options.blob)) std::abort();
            break;
        case comm_host::ParseOutcome::BadUsage:
            if (!oneLine(message)) std::abort();
            break;
        case comm_host::ParseOutcome::Done:
            if (message.empty()) std::abort();
            break;
    }
    return 0;
}
