// The host's port object. Every byte the driver sends or receives passes
// through it. A host built with another toolchain calls these operations by
// their position in the table of virtual operations, so the order below is
// part of the binary contract: slots 0-9 and 17-19 exist but the driver never
// calls them. Wait times are handed over unchanged; their unit is the port's.
#pragma once

class ICommunication {
public:
    // Slots 0-9: not used by the driver.
    virtual int Reserved0() { return 0; }
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
    virtual int Reserved3() { return 0; }
    virtual int Reserved4() { return 0; }
    virtual int Reserved5() { return 0; }
    virtual int Reserved6() { return 0; }
    virtual int Reserved7() { return 0; }
    virtual int Reserved8() { return 0; }
    virtual int Reserved9() { return 0; }

    // Slot 10. Non-zero: sent; 0: not sent.
    virtual int WriteData(unsigned char* data, int* count, unsigned int wait) = 0;
    // Slot 11. Returns the bytes placed (0 or less: none); *count still above
    // 0 afterwards tells that more may follow.
    virtual int ReadData(unsigned char* buffer, int* count, unsigned int wait) = 0;
    // Slot 12. Returns the bytes placed; negative counts as none.
    virtual int ReadDataByLength(unsigned char* buffer, int* length, unsigned int wait) = 0;
    // Slot 13. `stop` is a zero-terminated text of one stop character.
    virtual int ReadDataByStopChar(unsigned char* buffer, int* capacity, const char* stop, unsigned int wait) = 0;
    // Slot 14. 0: pending input discarded.
    virtual int ClearInBuffer() = 0;
    // Slot 15. Names the device that is about to speak; the result is ignored.
    virtual int SetCurrentDevice(const char* deviceName) = 0;
    // Slot 16. 1 or 2 for a port the driver accepts.
    virtual int GetCommType() = 0;

    // Slots 17-19: not used by the driver.
    virtual int Reserved17() { return 0; }
    virtual int Reserved18() { return 0; }
    virtual int Reserved19() { return 0; }

    // Slot 20. The driver reads *stopCount back after the call.
    virtual int ReadDataByStopString(unsigned char* buffer, int* capacity, unsigned char* stop, int* stopCount,
                                     unsigned int wait) = 0;

protected:
    // Not a slot: the driver never destroys a port object.
    ~ICommunication() = default;
};
