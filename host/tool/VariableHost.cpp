#include "tool/VariableHost.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace comm_host {
namespace {

// Host result codes: 0 done, -1 no such variable or wrong type, -2 out of
// memory or another failure that must not reach the driver as an exception.
constexpr int HOST_OK = 0;
constexpr int HOST_NO_VARIABLE = -1;
constexpr int HOST_FAILURE = -2;

// The device has two channels; both take text.
constexpr int CHANNEL_COUNT = 2;

int toInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(std::lround(value));
}

template <typename Body>
int guarded(Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return HOST_FAILURE;
    }
}

// Up to this many variables are looked up one after the other (few_):
// most arguments (data, numbers) differ from every name in their first byte.
constexpr size_t FEW_VARIABLES = 16;

}  // namespace

void VariableHost::declare(const NamedValue& variable) {
    const size_t before = variables_.size();
    variables_[variable.name] = variable.value;
    if (variables_.size() != before) reindex();
    ++generation_;
}

void VariableHost::forget(const std::string& name) {
    stored_.erase(std::remove_if(stored_.begin(), stored_.end(), [&](const Record& r) { return *r.name == name; }),
                  stored_.end());
    variables_.erase(name);
    reindex();
    ++generation_;
}

void VariableHost::reindex() {
    few_.clear();
    for (unsigned char& begins : firstBytes_) begins = 0;
    const bool few = variables_.size() <= FEW_VARIABLES;
    for (Entry& entry : variables_) {
        unsigned char& begins = firstBytes_[static_cast<unsigned char>(entry.first.c_str()[0])];
        if (few) {
            if (begins == 0) begins = static_cast<unsigned char>(few_.size() + 1);
            few_.push_back(&entry);
        } else {
            begins = 1;
        }
    }
}

// Both out of line, so that a call for an argument that is no name returns
// without what a look-up needs set up, and one among a few names without
// what the table's needs.
__attribute__((noinline)) VariableHost::Entry* VariableHost::entryInTree(const char* name) {
    return host_variables::findEntry(variables_, name);
}

__attribute__((noinline)) VariableHost::Entry* VariableHost::entryNamed(const char* name, size_t from) {
    if (few_.empty()) return entryInTree(name);
    for (size_t i = from; i < few_.size(); ++i) {
        Entry* entry = few_[i];
        if (entry->first.c_str()[0] != name[0]) break;
        if (sameName(entry->first, name)) return entry;
    }
    return nullptr;
}

const Value* VariableHost::find(const std::string& name) const {
    const auto it = variables_.find(name);
    return it == variables_.end() ? nullptr : &it->second;
}

std::vector<NamedValue> VariableHost::all() const {
    std::vector<NamedValue> result;
    for (const auto& [name, value] : variables_) result.push_back({name, value});
    return result;
}

std::vector<NamedValue> VariableHost::stored() const {
    std::vector<NamedValue> result;
    result.reserve(stored_.size());
    for (const Record& r : stored_) result.push_back({*r.name, *r.variable});
    return result;
}

std::vector<NamedValue> VariableHost::lendStored() {
    std::vector<NamedValue> result;
    lendStored(result);
    return result;
}

void VariableHost::lendStored(std::vector<NamedValue>& result) {
    result.resize(stored_.size());
    // A line mostly stores the names of the line before, whose copies stand there already.
    for (size_t i = 0; i < stored_.size(); ++i)
        if (result[i].name != *stored_[i].name) result[i].name = *stored_[i].name;
    // Nothing below can fail: no variable is left empty by an exception.
    for (size_t i = 0; i < stored_.size(); ++i) {
        Value& from = *stored_[i].variable;
        Value& to = result[i].value;
        to.type = from.type;
        to.intValue = from.intValue;
        to.doubleValue = from.doubleValue;
        to.stringValue.clear();  // nothing of an earlier lend goes into the variable meanwhile
        // Only a text is lent, and given back (a number holds none).
        if (from.type == DATATYPE_STRING) to.stringValue.swap(from.stringValue);
    }
}

void VariableHost::giveBack(std::vector<NamedValue>& values) noexcept {
    for (NamedValue& v : values) {
        if (v.value.type != DATATYPE_STRING) continue;  // the others lent nothing
        Value* home = nullptr;
        if (stored_.size() <= 16) {  // a command stores a handful: found among them without the table
            for (const Record& r : stored_)
                if (*r.name == v.name) home = r.variable;
        } else {
            home = lookup(v.name.c_str());
        }
        if (home != nullptr) home->stringValue.swap(v.value.stringValue);
    }
}

void VariableHost::noteStore(Entry& entry) {
    // One record a variable: the table's entry tells it, no name compared.
    for (const Record& r : stored_)
        if (r.variable == &entry.second) return;
    stored_.push_back({&entry.first, &entry.second});
}

int VariableHost::GetVarType(const char* name, DATATYPE* type) {
    return guarded([&] {
        const Value* v = lookup(name);
        if (v == nullptr || type == nullptr) return HOST_NO_VARIABLE;  // the preset stays: a literal
        *type = v->type;
        return HOST_OK;
    });
}

int VariableHost::GetVarInt(const char* name, int* value) {
    return guarded([&] {
        const Value* v = lookup(name);
        if (v == nullptr || value == nullptr || v->type == DATATYPE_STRING) return HOST_NO_VARIABLE;
        *value = v->type == DATATYPE_INT ? v->intValue : toInt(v->doubleValue);
        return HOST_OK;
    });
}

int VariableHost::GetVarDouble(const char* name, double* value) {
    return guarded([&] {
        const Value* v = lookup(name);
        if (v == nullptr || value == nullptr || v->type == DATATYPE_STRING) return HOST_NO_VARIABLE;
        *value = v->type == DATATYPE_DOUBLE ? v->doubleValue : v->intValue;
        return HOST_OK;
    });
}

int VariableHost::GetVarString(const char* name, std::string* value) {
    return guarded([&] {
        const Value* v = lookup(name);
        if (v == nullptr || value == nullptr || v->type != DATATYPE_STRING) return HOST_NO_VARIABLE;
        *value = v->stringValue;
        return HOST_OK;
    });
}

int VariableHost::SetVarInt(const char* name, int value) {
    return guarded([&] {
        Entry* entry = entryOf(name);
        Value* v = entry != nullptr ? &entry->second : nullptr;
        if (v == nullptr || v->type == DATATYPE_STRING) return HOST_NO_VARIABLE;
        if (v->type == DATATYPE_INT)
            v->intValue = value;
        else
            v->doubleValue = value;
        noteStore(*entry);
        return HOST_OK;
    });
}

int VariableHost::SetVarDouble(const char* name, double value) {
    return guarded([&] {
        Entry* entry = entryOf(name);
        Value* v = entry != nullptr ? &entry->second : nullptr;
        if (v == nullptr || v->type == DATATYPE_STRING) return HOST_NO_VARIABLE;
        if (v->type == DATATYPE_DOUBLE)
            v->doubleValue = value;
        else
            v->intValue = toInt(value);
        noteStore(*entry);
        return HOST_OK;
    });
}

int VariableHost::SetVarString(const char* name, std::string* value) {
    return guarded([&] {
        Entry* entry = entryOf(name);
        Value* v = entry != nullptr ? &entry->second : nullptr;
        if (v == nullptr || value == nullptr || v->type != DATATYPE_STRING) return HOST_NO_VARIABLE;
        v->stringValue = *value;
        noteStore(*entry);
        return HOST_OK;
    });
}

int VariableHost::GetChannelType(int channelIndex, int* type) {
    if (type == nullptr || channelIndex < 0 || channelIndex >= CHANNEL_COUNT) return HOST_NO_VARIABLE;
    *type = DATATYPE_STRING;
    return HOST_OK;
}

int VariableHost::deliver(int channelIndex, const Value& value) {
    return guarded([&] {
        deliveries_.push_back({channelIndex, value});
        return HOST_OK;
    });
}

int VariableHost::SetChannelInt(int channelIndex, int value) {
    Value v;
    v.type = DATATYPE_INT;
    v.intValue = value;
    return deliver(channelIndex, v);
}

int VariableHost::SetChannelDouble(int channelIndex, double value) {
    Value v;
    v.type = DATATYPE_DOUBLE;
    v.doubleValue = value;
    return deliver(channelIndex, v);
}

int VariableHost::SetChannelString(int channelIndex, std::string* value) {
    return guarded([&] {
        Value v;
        v.stringValue = value == nullptr ? std::string() : *value;
        return deliver(channelIndex, v);
    });
}

}  // namespace comm_host
