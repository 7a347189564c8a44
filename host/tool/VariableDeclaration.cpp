/*
 * Turns declaration text into typed variables, from a single string or from a file with one per
 * line. readVariableFile hands each line to parseVariableDeclaration, which cuts it at the first
 * colon and the first equals sign after that, checks the name, resolves the type through
 * parseTypeName and lets parseValue fill the field of that type. Failures travel up as false plus
 * a message, to which the callers add the variable's name, then the file and line.
 */
#include "tool/VariableDeclaration.h"

#include <limits>

#include "tool/ScriptReader.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

// Characters that cut a command's arguments: a variable named with them
// could never be reached from a command.
bool usableName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (c == ',' || c == '(' || c == ')' || c == '=' || c == ':' || c == ' ' || c == '\t') return false;
    return true;
}

}  // namespace

bool isUsableVariableName(const std::string& name) { return usableName(name); }

bool parseTypeName(const std::string& text, DATATYPE& type) {
    if (equalsIgnoreCase(text, "int"))
        type = DATATYPE_INT;
    else if (equalsIgnoreCase(text, "double"))
        type = DATATYPE_DOUBLE;
    else if (equalsIgnoreCase(text, "string"))
        type = DATATYPE_STRING;
    else
        return false;
    return true;
}

const char* typeName(DATATYPE type) {
    switch (type) {
        case DATATYPE_INT:
            return "int";
        case DATATYPE_DOUBLE:
            return "double";
        case DATATYPE_STRING:
            return "string";
    }
    return "unknown";
}

// value.type selects the reading and must be set beforehand; the fields of the other types are
// left alone.
bool parseValue(const std::string& text, Value& value, std::string& error) {
    long integer = 0;
    switch (value.type) {
        case DATATYPE_INT:
            // Read as a long first and then held against the limits of int: where long has 64
            // bits, 2147483648 parses but is refused here instead of being cut by the cast.
            if (!parseInteger(text, integer) || integer < std::numeric_limits<int>::min() ||
                integer > std::numeric_limits<int>::max()) {
                error = "'" + text + "' is not a 32-bit integer";
                return false;
            }
            value.intValue = static_cast<int>(integer);
            return true;
        case DATATYPE_DOUBLE:
            if (!parseDouble(text, value.doubleValue)) {
                error = "'" + text + "' is not a number";
                return false;
            }
            return true;
        case DATATYPE_STRING:
            value.stringValue = text;
            return true;
    }
    error = "unknown type";
    return false;
}

bool parseVariableDeclaration(const std::string& text, NamedValue& declaration, std::string& error) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        error = "variable '" + text + "' has no type: write NAME:int, NAME:double or NAME:string, optionally =VALUE";
        return false;
    }
    NamedValue result;
    result.name = trimmed(text.substr(0, colon));
    if (!usableName(result.name)) {
        error = "variable name '" + result.name + "' is empty or holds one of , ( ) = : or a blank";
        return false;
    }
    // The first equals sign after the colon ends the type, so the value may hold more of either:
    // msg:string=a=b:c gives msg, string and a=b:c.
    const size_t equals = text.find('=', colon);
    const std::string typeText =
        trimmed(text.substr(colon + 1, equals == std::string::npos ? std::string::npos : equals - colon - 1));
    if (!parseTypeName(typeText, result.value.type)) {
        error = "variable " + result.name + ": unknown type '" + typeText + "' (int, double or string)";
        return false;
    }
    // A string keeps its value exactly, blanks included; its C escapes are
    // the one way to give it control bytes from a file or the prompt.
    std::string valueText = equals == std::string::npos ? std::string() : text.substr(equals + 1);
    if (result.value.type == DATATYPE_STRING && !decodeEscapes(valueText, valueText, error)) {
        error = "variable " + result.name + ": " + error;
        return false;
    }
    // Without an equals sign the value keeps its defaults (0, 0.0 or an empty text), whereas
    // n:int= sends an empty text to parseValue.
    if (equals != std::string::npos && !parseValue(valueText, result.value, error)) {
        error = "variable " + result.name + ": " + error;
        return false;
    }
    // Assigned only once everything has passed, so a failure leaves the caller's declaration as it
    // was.
    declaration = result;
    return true;
}

bool readVariableFile(const std::string& path, std::vector<NamedValue>& declarations, std::string& error) {
    std::vector<ScriptLine> lines;
    if (!readScriptFile(path, lines, error)) return false;
    for (const ScriptLine& line : lines) {
        NamedValue declaration;
        if (!parseVariableDeclaration(line.text, declaration, error)) {
            error = path + ":" + std::to_string(line.number) + ": " + error;
            return false;
        }
        // Appended without looking for duplicates; lines read before a bad one stay in the vector
        // when the function returns false.
        declarations.push_back(declaration);
    }
    return true;
}

}  // namespace comm_host
