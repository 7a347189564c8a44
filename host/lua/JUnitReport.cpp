/*
 * Turns the recorded checks of a script run into a JUnit XML document and writes it to a file.
 * junitXml builds the whole text in memory and passes names, messages and positions through
 * xmlText, so that script text cannot be read as markup. writeJUnitFile takes the finished text as
 * it is and reports a failure through its error string. Neither keeps state between calls.
 */
#include "lua/JUnitReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tool/Output.h"

namespace comm_lua {
namespace {

// Escaping five characters and the bytes XML cannot hold is all a writer
// needs here; an XML library would add a dependency for that alone.
std::string xmlText(const std::string& text) {
    // Bytes from 0x80 up are kept only if the whole text is valid UTF-8; a single bad sequence has
    // every such byte escaped.
    const bool utf8 = comm_host::isValidUtf8(text);
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '\'':
                out += "&apos;";
                continue;
            default:
                break;
        }
        // Tab, line feed and carriage return are the control characters XML 1.0 allows; a byte
        // 0x01 goes out through byteEscape instead.
        const bool unfit =
            (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F || (byte >= 0x80 && !utf8);
        out += unfit ? byteEscape(byte) : std::string(1, c);
    }
    return out;
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

std::string junitXml(const std::string& scriptName, const CheckLog& checks, const std::string& scriptError) {
    const std::string name = xmlText(scriptName);
    // A script error counts as a test case of its own: 3 checks with 1 failed, then an error, give
    // tests=4, failures=1, errors=1.
    const size_t tests = checks.records().size() + (scriptError.empty() ? 0 : 1);
    const std::string counts = " tests=\"" + std::to_string(tests) + "\" failures=\"" +
                               std::to_string(checks.failedCount()) + "\" errors=\"" +
                               (scriptError.empty() ? "0" : "1") + "\" time=\"" + seconds(checks.totalSeconds()) + "\"";
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<testsuites" << counts << ">\n";
    xml << "  <testsuite name=\"" << name << "\"" << counts << ">\n";
    for (const CheckRecord& check : checks.records()) {
        xml << "    <testcase classname=\"" << name << "\" name=\"" << xmlText(check.message) << "\" time=\""
            << seconds(check.seconds) << "\"";
        if (check.passed) {
            xml << "/>\n";
        } else {
            xml << ">\n      <failure message=\"" << xmlText(check.message) << "\">" << xmlText(check.where)
                << ": check failed: " << xmlText(check.message) << "</failure>\n    </testcase>\n";
        }
    }
    if (!scriptError.empty())
        xml << "    <testcase classname=\"" << name << "\" name=\"script\">\n      <error message=\""
            << xmlText(scriptError) << "\">" << xmlText(scriptError) << "</error>\n    </testcase>\n";
    xml << "  </testsuite>\n</testsuites>\n";
    return xml.str();
}

bool writeJUnitFile(const std::string& path, const std::string& xml, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << xml;
    // Closing flushes the buffer, so a write that fails only then, on a full disk for instance,
    // still sets the stream's state before the test below.
    if (file) file.close();
    if (!file) {
        error = "--junit " + path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace comm_lua
