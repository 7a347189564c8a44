// "HSTR2FLOAT(source, destination)": a text read as a decimal number.
#include "command/DataCommands.h"
#include "service/Split.h"
#include "service/Numeric.h"
#include "service/VarAccess.h"

namespace {
constexpr int HSTR2FLOAT_STORED = 0;
constexpr int HSTR2FLOAT_NOT_STORED = -1;  // no "," or the destination refused the number
constexpr int HSTR2FLOAT_NUMERIC_SOURCE = -2;

constexpr int DECIMAL_TEXT = 100;
}  // namespace

namespace CDevServer {

// Only the decimal form exists: no command uses another kind or a group
// size, so neither is looked at.
double SvrStr2Double(CString text, int /*kind*/, int /*groupSize*/, int count) {
    if (count < 0 || text.GetLength() < count) return 0.0;
    double value = 0.0;
    cstringToNumeric(text.Left(count), "%lf", &value);
    return value;
}

}  // namespace CDevServer

namespace CDevBas {

int mf_Hstr2Float(QOLT_DATA& data, CString& args) {
    CString source, destination;
    // Only the first "," cuts: further commas belong to the destination's name.
    if (CDevServer::SvrGetCmdStr(args, ",", source, destination) == 0) return HSTR2FLOAT_NOT_STORED;
    CString text;
    if (CDevServer::SvrGetParaValue(data, source, text) == 0) return HSTR2FLOAT_NUMERIC_SOURCE;
    double value = CDevServer::SvrStr2Double(text, DECIMAL_TEXT, 0, text.GetLength());
    if (CDevServer::SvrSetParaValue(data, destination, value) == 0) return HSTR2FLOAT_NOT_STORED;
    return HSTR2FLOAT_STORED;
}

}  // namespace CDevBas
