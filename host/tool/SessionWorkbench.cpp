// The session's directives of the workbench: :set, :run and those that act
// on the line itself.
#include "tool/LineDirectives.h"
#include "tool/Output.h"
#include "tool/ScriptReader.h"
#include "tool/Session.h"
#include "tool/TextUtil.h"

namespace comm_host {

bool Session::assignVariable(const std::string& argument, std::string& error) {
    const size_t equals = argument.find('=');
    const std::string name = trimmed(argument.substr(0, equals));
    if (equals == std::string::npos || name.empty()) {
        error = ":set takes NAME=VALUE";
        return false;
    }
    const Value* declared = host_.find(name);
    if (declared == nullptr) {
        error = ":set " + name + ": no such variable (declare it with :var " + name + ":type)";
        return false;
    }
    NamedValue variable{name, *declared};
    // A text takes C escapes (\r, \x02), as in :var and --var.
    std::string text = argument.substr(equals + 1);
    if (variable.value.type == DATATYPE_STRING && !decodeEscapes(text, text, error)) {
        error = ":set " + name + ": " + error;
        return false;
    }
    if (!parseValue(text, variable.value, error)) {
        error = ":set " + name + ": " + error;
        return false;
    }
    host_.declare(variable);
    if (style_.json) out_ << formatDirectiveJson(":set " + name, "set") << std::endl;
    return true;
}

// A file that runs itself, directly or through others, would never end.
constexpr int MAX_RUN_DEPTH = 16;

bool Session::runFile(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = ":run takes a script file";
        return false;
    }
    if (runDepth_ >= MAX_RUN_DEPTH) {
        error = ":run " + path + ": more than " + std::to_string(MAX_RUN_DEPTH) + " files deep (does it run itself?)";
        return false;
    }
    std::vector<ScriptLine> lines;
    if (!readScriptFile(path, lines, error)) return false;
    ++runDepth_;
    bool going = true;
    for (const ScriptLine& line : lines)
        if (going) going = runLine(line.text, line.where());
    --runDepth_;
    // :quit inside the file ends the file, not the session.
    if (style_.json)
        out_ << formatDirectiveJson(":run " + path, "ran " + std::to_string(lines.size()) + " lines") << std::endl;
    return true;
}

bool Session::workTheLine(const std::string& word, const std::string& argument, std::string& error) {
    std::string done;
    beforeWaiting();  // a break holds the line for its time
    if (!runLineDirective(port_, word, argument, done, error)) return false;
    if (style_.json)
        out_ << formatDirectiveJson(word + (argument.empty() ? "" : " " + argument), done) << std::endl;
    else
        out_ << done << std::endl;
    return true;
}

}  // namespace comm_host
