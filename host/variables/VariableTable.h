// The variable table that every host of ours keeps (the workbench's, and the
// fakes of the tests and the benchmarks): typed variables by name, looked up
// by the C string the driver passes, as it stands. A table that copied every
// name into a std::string first would add a heap block per lookup, and a
// cost per byte of an argument that names no variable.
#pragma once

#include <cstring>
#include <map>
#include <string>

#include "DataType.h"

namespace host_variables {

struct ByName {
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const { return a < b; }
    bool operator()(const std::string& a, const char* b) const { return std::strcmp(a.c_str(), b) < 0; }
    bool operator()(const char* a, const std::string& b) const { return std::strcmp(a, b.c_str()) < 0; }
};

// Variable: any record with a `type` member.
template <class Variable>
using VariableTable = std::map<std::string, Variable, ByName>;

// The table's entry of that name (its name and variable), or null (also
// for a null name).
template <class Variable>
typename VariableTable<Variable>::value_type* findEntry(VariableTable<Variable>& table, const char* name) {
    if (name == nullptr) return nullptr;
    const auto it = table.find(name);
    return it == table.end() ? nullptr : &*it;
}

// The variable of that name, or null (also for a null name).
template <class Variable>
Variable* findVariable(VariableTable<Variable>& table, const char* name) {
    const auto entry = findEntry(table, name);
    return entry == nullptr ? nullptr : &entry->second;
}

// The same, and null unless the variable has that type.
template <class Variable>
Variable* findVariable(VariableTable<Variable>& table, const char* name, DATATYPE type) {
    Variable* variable = findVariable(table, name);
    return variable != nullptr && variable->type == type ? variable : nullptr;
}

}  // namespace host_variables
