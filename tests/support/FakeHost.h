// A host with a typed variable table; records every store and every channel
// delivery.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "IDevHost.h"
#include "VariableTable.h"

namespace testing_support {

struct Variable {
    DATATYPE type = DATATYPE_INT;
    int i = 0;
    double d = 0.0;
    std::string s;
};

struct Store {
    std::string name;
    DATATYPE type;
    std::string value;  // the stored value as text (numbers with %.17g)
};

struct Delivery {
    int channelIndex;
    DATATYPE type;
    std::string value;
};

class FakeHost final : public IDevHost {
public:
    FakeHost() = default;
    virtual ~FakeHost() = default;
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // Declare variables.
    FakeHost& intVar(const std::string& name, int value = 0);
    FakeHost& doubleVar(const std::string& name, double value = 0.0);
    FakeHost& stringVar(const std::string& name, const std::string& value = "");

    // Values as they stand now.
    int getInt(const std::string& name) const { return vars.at(name).i; }
    double getDouble(const std::string& name) const { return vars.at(name).d; }
    const std::string& getString(const std::string& name) const { return vars.at(name).s; }
    // Whether a variable was stored into at all.
    bool stored(const std::string& name) const;

    host_variables::VariableTable<Variable> vars;
    std::vector<Store> stores;
    std::map<int, int> channelTypes;    // channel index -> type; absent: GetChannelType fails
    // The type each GetVarType and GetChannelType call found preset.
    std::vector<int> varTypePresets;
    std::vector<int> channelTypePresets;
    // A failing type question (an unknown name or channel) writes this type
    // before it returns its error, as a careless host may.
    std::optional<int> typeWrittenOnFailure;
    std::vector<int> channelTypeQueries;
    std::vector<Delivery> deliveries;

    int GetVarType(const char* name, DATATYPE* type) override;
    int GetVarInt(const char* name, int* value) override;
    int GetVarDouble(const char* name, double* value) override;
    int GetVarString(const char* name, std::string* value) override;
    int SetVarInt(const char* name, int value) override;
    int SetVarDouble(const char* name, double value) override;
    int SetVarString(const char* name, std::string* value) override;
    int GetChannelType(int channelIndex, int* type) override;
    int SetChannelInt(int channelIndex, int value) override;
    int SetChannelDouble(int channelIndex, double value) override;
    int SetChannelString(int channelIndex, std::string* value) override;
};

}  // namespace testing_support
