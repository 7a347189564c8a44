// A host with a variable table and nothing else: no record of stores or
// deliveries, so that a long run keeps a constant footprint and the figures
// measure the driver rather than the bookkeeping of a test fake.
#pragma once

#include <string>

#include "IDevHost.h"
#include "VariableTable.h"

namespace bench_support {

class BenchHost final : public IDevHost {
public:
    BenchHost() = default;
    virtual ~BenchHost() = default;
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    void declareNumber(const std::string& name, double value = 0.0);
    void declareText(const std::string& name, const std::string& value = "");
    double number(const std::string& name) const { return variables_.at(name).number; }
    const std::string& text(const std::string& name) const { return variables_.at(name).text; }
    // The text of the last channel delivery.
    const std::string& channelText() const { return lastChannelText_; }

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

private:
    struct Variable {
        DATATYPE type;
        double number = 0.0;
        std::string text;
    };
    Variable* find(const char* name, DATATYPE type) { return host_variables::findVariable(variables_, name, type); }

    // Looked up by the driver's C string as it stands: a host that copied or
    // hashed every name would add its own cost per byte of an argument that
    // names no variable (a 2 MiB hex text, say) to every figure.
    host_variables::VariableTable<Variable> variables_;
    std::string lastChannelText_;
};

}  // namespace bench_support
