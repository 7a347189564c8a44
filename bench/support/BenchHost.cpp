#include "support/BenchHost.h"

namespace bench_support {

void BenchHost::declareNumber(const std::string& name, double value) {
    variables_[name] = Variable{DATATYPE_DOUBLE, value, {}};
}

void BenchHost::declareText(const std::string& name, const std::string& value) {
    variables_[name] = Variable{DATATYPE_STRING, 0.0, value};
}

int BenchHost::GetVarType(const char* name, DATATYPE* type) {
    const Variable* v = host_variables::findVariable(variables_, name);
    if (v == nullptr) return -1;
    *type = v->type;
    return 0;
}

// Numbers are kept as doubles only; the benchmarks declare no integers.
int BenchHost::GetVarInt(const char* /*name*/, int* /*value*/) { return -1; }
int BenchHost::SetVarInt(const char* /*name*/, int /*value*/) { return -1; }

int BenchHost::GetVarDouble(const char* name, double* value) {
    Variable* v = find(name, DATATYPE_DOUBLE);
    if (v == nullptr) return -1;
    *value = v->number;
    return 0;
}

int BenchHost::GetVarString(const char* name, std::string* value) {
    Variable* v = find(name, DATATYPE_STRING);
    if (v == nullptr) return -1;
    *value = v->text;
    return 0;
}

int BenchHost::SetVarDouble(const char* name, double value) {
    Variable* v = find(name, DATATYPE_DOUBLE);
    if (v == nullptr) return -1;
    v->number = value;
    return 0;
}

int BenchHost::SetVarString(const char* name, std::string* value) {
    Variable* v = find(name, DATATYPE_STRING);
    if (v == nullptr) return -1;
    v->text.swap(*value);  // the driver's copy is a temporary; taking it saves a second copy of a long reply
    return 0;
}

// Channel 1 and 2 take text, as an HMI project usually declares them.
int BenchHost::GetChannelType(int /*channelIndex*/, int* type) {
    *type = DATATYPE_STRING;
    return 0;
}

int BenchHost::SetChannelInt(int /*channelIndex*/, int /*value*/) { return 0; }
int BenchHost::SetChannelDouble(int /*channelIndex*/, double /*value*/) { return 0; }

int BenchHost::SetChannelString(int /*channelIndex*/, std::string* value) {
    lastChannelText_.swap(*value);
    return 0;
}

}  // namespace bench_support
