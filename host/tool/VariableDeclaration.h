// Host variables as a user declares them: NAME:int|double|string[=VALUE].
#pragma once

#include <string>
#include <vector>

#include "DataType.h"

namespace comm_host {

// A variable's value; only the field of its type is meaningful.
struct Value {
    DATATYPE type = DATATYPE_STRING;
    int intValue = 0;
    double doubleValue = 0.0;
    std::string stringValue;
};

struct NamedValue {
    std::string name;
    Value value;
};

// Whether a command can name a variable so: not empty, none of , ( ) = : and
// no blank.
bool isUsableVariableName(const std::string& name);

// False with a one-line reason for a bad name, type or value.
bool parseVariableDeclaration(const std::string& text, NamedValue& declaration, std::string& error);

// One declaration a line; errors name the file and line.
bool readVariableFile(const std::string& path, std::vector<NamedValue>& declarations, std::string& error);

const char* typeName(DATATYPE type);
// "int", "double" or "string", any case.
bool parseTypeName(const std::string& text, DATATYPE& type);
// Reads `text` as a value of value.type into `value`.
bool parseValue(const std::string& text, Value& value, std::string& error);

}  // namespace comm_host
