#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "service/Numeric.h"
#include "service/VarAccess.h"

namespace {

// A literal number argument is read without a copy when it is a plain
// integer; every text must still read exactly as the number reader reads it,
// on either side of that shortcut.
TEST(LiteralNumber, ReadsAsTheNumberReaderReadsIt) {
    const char* const texts[] = {
        "0", "-0", "7", "007", "-12", "500", "2147483648", "4294967296", "123456789012345", "-999999999999999",
        "1234567890123456", "99999999999999999999", "--5", "+5", "-", "5x", "1e3", "0x1A", "12.5", "-.5", "inf",
        "nan", " 12 ", "\t-3\n", "1 2",
    };
    QOLT_DATA data;  // no host: every argument is a literal
    for (const char* text : texts) {
        double viaArgument = -1.0;
        CDevServer::SvrGetParaValue(data, CString(text), viaArgument);
        CString trimmed(text);
        trimmed.TrimLeft();
        trimmed.TrimRight();
        double viaReader = 0.0;
        if (!trimmed.IsEmpty()) cstringToNumeric(trimmed, "%lf", &viaReader);
        if (std::isnan(viaReader)) {
            EXPECT_TRUE(std::isnan(viaArgument)) << text;
        } else {
            EXPECT_EQ(std::memcmp(&viaArgument, &viaReader, sizeof viaReader), 0)  // -0 stays -0
                << text << ": " << viaArgument << " against " << viaReader;
        }
    }
}

}  // namespace
