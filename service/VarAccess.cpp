/*
 * Reads and writes a device's variables by name through the function pointers of its context. An
 * access asks the variable's type first, and the answer chooses the read or store that follows. On
 * a read, a name of unknown type counts as a literal; on a store it is refused. The comm functions
 * do the work on string views, and the CDevServer functions and to_T pass CString arguments on to
 * them.
 */
#include "service/VarAccess.h"

#include "compat/Blank.h"
#include "service/NameLease.h"
#include "service/Numeric.h"

using comm::viewOf;

namespace {
// One lease serves the question and the read or store that follows it.
DATATYPE askType(QOLT_DATA& data, const comm::NameLease& name) {
    // Preset to unknown, so a missing callback, or one that leaves the type alone, leads the
    // callers into their default branch.
    DATATYPE type = static_cast<DATATYPE>(DATATYPE_UNKNOWN);
    if (data.pfnGetParamType != nullptr) data.pfnGetParamType(data, name.text(), type);
    return type;
}

// Up to fifteen decimal digits, after at most one "-", are an integer that
// a double holds exactly: read here they give what the C library's reading
// gives, without a copy of the text or a locale switch. Anything else is
// left to the full reading.
bool readPlainInteger(std::string_view text, double& out) {
    const bool negative = !text.empty() && text.front() == '-';
    // A lone "-" is empty after this and fails the length test, so it goes to the full reading.
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.size() > 15) return false;
    long long value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    // The sign is applied after the conversion to double: "-0" then gives -0.0, which negating the
    // integer would lose. "-12" runs through 1 and 12 to -12.0.
    out = negative ? -static_cast<double>(value) : static_cast<double>(value);
    return true;
}
}  // namespace

namespace comm {

int readNumber(QOLT_DATA& data, std::string_view name, double& out) {
    out = 0.0;
    const NameLease lease(name);
    switch (askType(data, lease)) {
        case DATATYPE_DOUBLE: {
            double value = 0.0;
            if (data.pfnGetParamValue != nullptr) data.pfnGetParamValue(data, lease.text(), DATATYPE_DOUBLE, &value);
            out = value;
            return 1;
        }
        case DATATYPE_STRING:
            return 0;
        case DATATYPE_INT: {
            // The callback writes through an address whose type must match the tag, so an int
            // variable needs a real int here and is widened afterwards.
            int value = 0;
            if (data.pfnGetParamValue != nullptr) data.pfnGetParamValue(data, lease.text(), DATATYPE_INT, &value);
            out = value;
            return 1;
        }
        default: {
            const std::string_view literal = comm::trimmed(name);
            // A blank argument skips both readers and counts as read with 0.0. " 12 " is settled
            // by the plain reading; "1.5" fails there at the dot and goes on to "%lf".
            if (!literal.empty() && !readPlainInteger(literal, out)) {
                cstringToNumeric(CString(literal.data(), static_cast<int>(literal.size())), "%lf", &out);
            }
            return 1;
        }
    }
}

int readText(QOLT_DATA& data, std::string_view name, CString& held, std::string_view& text) {
    // The name must not be a view into held, which is emptied before the name is looked up.
    held = CString();
    text = std::string_view();
    const NameLease lease(name);
    switch (askType(data, lease)) {
        case DATATYPE_INT:
        case DATATYPE_DOUBLE:
            return 0;
        case DATATYPE_STRING:
            if (data.pfnGetParamValue != nullptr) data.pfnGetParamValue(data, lease.text(), DATATYPE_STRING, &held);
            text = viewOf(held);
            return 1;
        default:
            // Unlike the number read, a literal text keeps its blanks.
            text = name;
            return 1;
    }
}

int readInt(QOLT_DATA& data, std::string_view name, int& out) {
    double value = 0.0;
    if (readNumber(data, name, value) != 1) return 0;
    // Assigned only after a successful read, because readNumber zeroes its own output even when it
    // refuses.
    out = CDevServer::Double2Int(value);
    return 1;
}

int setNumber(QOLT_DATA& data, std::string_view name, double& value) {
    if (data.pfnGetParamType == nullptr) return 0;
    const NameLease lease(name);
    switch (askType(data, lease)) {
        case DATATYPE_INT: {
            int integer = CDevServer::Double2Int(value);
            if (data.pfnSetParamValue != nullptr) data.pfnSetParamValue(data, lease.text(), DATATYPE_INT, &integer);
            // The 1 says that the type fitted; the setter's own result is not looked at.
            return 1;
        }
        case DATATYPE_DOUBLE:
            if (data.pfnSetParamValue != nullptr) data.pfnSetParamValue(data, lease.text(), DATATYPE_DOUBLE, &value);
            return 1;
        default:
            return 0;
    }
}

int setText(QOLT_DATA& data, std::string_view name, CString& value) {
    if (data.pfnGetParamType == nullptr) return 0;
    const NameLease lease(name);
    if (askType(data, lease) != DATATYPE_STRING) return 0;
    if (data.pfnSetParamValue != nullptr) data.pfnSetParamValue(data, lease.text(), DATATYPE_STRING, &value);
    return 1;
}

}  // namespace comm

namespace CDevServer {

int SvrGetParaValue(QOLT_DATA& data, CString name, double& out) { return comm::readNumber(data, viewOf(name), out); }

int SvrGetParaValue(QOLT_DATA& data, CString name, CString& out) {
    CString held;
    std::string_view text;
    const int found = comm::readText(data, viewOf(name), held, text);
    if (found == 0) {
        out = CString();
    } else if (text.data() == name.GetString()) {
        out = std::move(name);  // the literal: this copy is handed on
    } else {
        out = std::move(held);
    }
    return found;
}

int SvrSetParaValue(QOLT_DATA& data, CString name, double& value) { return comm::setNumber(data, viewOf(name), value); }

int SvrSetParaValue(QOLT_DATA& data, CString name, CString& value) { return comm::setText(data, viewOf(name), value); }

}  // namespace CDevServer

int to_T(QOLT_DATA& data, CString& name, int& out) { return comm::readInt(data, viewOf(name), out); }
