// The host object: the project's variables and the device's channels. Called
// by slot position (slots 8-10 exist but the driver never calls them).
// Strings cross as the host's std::string, passed by pointer.
#pragma once

#include <string>

#include "DataType.h"

class IDevHost {
public:
    // Slot 0. Writes 1, 2 or 3 for a variable; leaves the preset otherwise.
    virtual int GetVarType(const char* name, DATATYPE* type) = 0;
    virtual int GetVarInt(const char* name, int* value) = 0;             // slot 1
    virtual int GetVarDouble(const char* name, double* value) = 0;       // slot 2
    virtual int GetVarString(const char* name, std::string* value) = 0;  // slot 3
    virtual int SetVarInt(const char* name, int value) = 0;              // slot 4
    virtual int SetVarDouble(const char* name, double value) = 0;        // slot 5
    virtual int SetVarString(const char* name, std::string* value) = 0;  // slot 6
    // Slot 7. Returns 0 and writes 1, 2 or 3 when the channel takes values.
    virtual int GetChannelType(int channelIndex, int* type) = 0;

    // Slots 8-10: not used by the driver.
    virtual int Reserved8() { return 0; }
    virtual int Reserved9() { return 0; }
    virtual int Reserved10() { return 0; }

    virtual int SetChannelInt(int channelIndex, int value) = 0;              // slot 11
    virtual int SetChannelDouble(int channelIndex, double value) = 0;        // slot 12
    virtual int SetChannelString(int channelIndex, std::string* value) = 0;  // slot 13

protected:
    ~IDevHost() = default;
};
