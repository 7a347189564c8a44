/*
 * Plays the host from an in-memory variable table and keeps a log of what the driver asked and
 * stored. Tests declare variables first, let the driver call the interface methods, then inspect
 * the table and the logs. Reads and stores return 0 on success and -1 when the lookup finds
 * nothing.
 */
#include "tests/support/FakeHost.h"

#include <cstdio>

namespace testing_support {

namespace {
// Seventeen significant digits tell any two doubles apart, at the price of texts such as
// 0.10000000000000001 for 0.1.
std::string numberText(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}
}  // namespace

FakeHost& FakeHost::intVar(const std::string& name, int value) {
    Variable v;
    v.type = DATATYPE_INT;
    v.i = value;
    // Replaces the whole entry, so declaring a name again also changes its type and resets the
    // other fields.
    vars[name] = v;
    return *this;
}

FakeHost& FakeHost::doubleVar(const std::string& name, double value) {
    Variable v;
    v.type = DATATYPE_DOUBLE;
    v.d = value;
    vars[name] = v;
    return *this;
}

FakeHost& FakeHost::stringVar(const std::string& name, const std::string& value) {
    Variable v;
    v.type = DATATYPE_STRING;
    v.s = value;
    vars[name] = v;
    return *this;
}

// Looks in the log of attempts, not in the table, so a store that was refused counts as well. The
// name must match the spelling the driver used exactly.
bool FakeHost::stored(const std::string& name) const {
    for (const Store& s : stores) {
        if (s.name == name) return true;
    }
    return false;
}

int FakeHost::GetVarType(const char* name, DATATYPE* type) {
    // Logged before the answer overwrites it, since the same argument carries the preset in and
    // the type out.
    varTypePresets.push_back(*type);
    const Variable* v = host_variables::findVariable(vars, name);
    if (v == nullptr) {
        if (typeWrittenOnFailure) *type = static_cast<DATATYPE>(*typeWrittenOnFailure);
        return -1;
    }
    *type = v->type;
    return 0;
}

int FakeHost::GetVarInt(const char* name, int* value) {
    Variable* v = host_variables::findVariable(vars, name, DATATYPE_INT);
    if (v == nullptr) return -1;
    *value = v->i;
    return 0;
}

int FakeHost::GetVarDouble(const char* name, double* value) {
    Variable* v = host_variables::findVariable(vars, name, DATATYPE_DOUBLE);
    if (v == nullptr) return -1;
    *value = v->d;
    return 0;
}

int FakeHost::GetVarString(const char* name, std::string* value) {
    Variable* v = host_variables::findVariable(vars, name, DATATYPE_STRING);
    if (v == nullptr) return -1;
    *value = v->s;
    return 0;
}

int FakeHost::SetVarInt(const char* name, int value) {
    // Logged ahead of the lookup, so a failed store leaves an entry here while the table stays
    // unchanged.
    stores.push_back({name, DATATYPE_INT, std::to_string(value)});
    Variable* v = host_variables::findVariable(vars, name, DATATYPE_INT);
    if (v == nullptr) return -1;
    v->i = value;
    return 0;
}

int FakeHost::SetVarDouble(const char* name, double value) {
    stores.push_back({name, DATATYPE_DOUBLE, numberText(value)});
    Variable* v = host_variables::findVariable(vars, name, DATATYPE_DOUBLE);
    if (v == nullptr) return -1;
    v->d = value;
    return 0;
}

int FakeHost::SetVarString(const char* name, std::string* value) {
    stores.push_back({name, DATATYPE_STRING, *value});
    Variable* v = host_variables::findVariable(vars, name, DATATYPE_STRING);
    if (v == nullptr) return -1;
    v->s = *value;
    return 0;
}

int FakeHost::GetChannelType(int channelIndex, int* type) {
    channelTypeQueries.push_back(channelIndex);
    // The caller's preset has to be saved before either branch below writes to the argument.
    channelTypePresets.push_back(*type);
    auto it = channelTypes.find(channelIndex);
    if (it == channelTypes.end()) {
        if (typeWrittenOnFailure) *type = *typeWrittenOnFailure;
        return -1;
    }
    *type = it->second;
    return 0;
}

// Channel deliveries are logged and accepted without consulting channelTypes, so a value of
// another type than the channel's is not refused.
int FakeHost::SetChannelInt(int channelIndex, int value) {
    deliveries.push_back({channelIndex, DATATYPE_INT, std::to_string(value)});
    return 0;
}

int FakeHost::SetChannelDouble(int channelIndex, double value) {
    deliveries.push_back({channelIndex, DATATYPE_DOUBLE, numberText(value)});
    return 0;
}

int FakeHost::SetChannelString(int channelIndex, std::string* value) {
    deliveries.push_back({channelIndex, DATATYPE_STRING, *value});
    return 0;
}

}  // namespace testing_support
