// The catalogue table of docs/commands.md against the driver: every row
// names the keyword of its index, its parameters describe what the command
// computes (checked with a bit-by-bit model of the parametrised CRC written
// here), and its check value and stored text are what the command stores.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "checks/CrcCatalogue.h"
#include "tests/docs/DocFiles.h"
#include "tests/docs/ExampleText.h"
#include "tests/support/Device.h"

namespace doc_examples {
namespace {

const char* const DOCUMENT = "docs/commands.md";
const char* const TABLE_MARK = "<!-- crc-catalogue -->";

// One table row as parsed. The line number serves failure messages; an index of -1 marks a row
// with the wrong number of cells.
struct Row {
    int line;
    int index;
    std::string name;
    unsigned width;
    uint64_t poly, init, xorOut;
    bool refIn, refOut;
    std::string check;   // catalogue check value, all digits
    std::string stored;  // what the command stores for "123456789"
};

// Returns the trimmed text between each pair of neighbouring bars, without enclosing backticks: "|
// 3 | `AB` |" gives "3" and "AB". Text before the first bar or after the last is dropped, so a row
// lacking its closing bar comes out one cell short.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    size_t pos = line.find('|');
    while (pos != std::string::npos) {
        const size_t next = line.find('|', pos + 1);
        if (next == std::string::npos) break;
        std::string cell = trim(line.substr(pos + 1, next - pos - 1));
        if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') cell = cell.substr(1, cell.size() - 2);
        out.push_back(cell);
        pos = next;
    }
    return out;
}

uint64_t hex(const std::string& s) { return std::strtoull(s.c_str(), nullptr, 16); }

// Index | Keyword | Width | Poly | Init | RefIn | RefOut | XorOut | Check | Stored as
std::vector<Row> tableRows() {
    std::vector<Row> rows;
    const std::vector<SourceLine> lines = readDocument(DOCUMENT);
    size_t i = 0;
    while (i < lines.size() && trim(lines[i].text) != TABLE_MARK) ++i;
    // The step of 3 passes the mark, the head and the rule. If the mark was not found, i is
    // already at the end and no rows result.
    for (i += 3; i < lines.size() && startsWith(trim(lines[i].text), "|"); ++i) {  // past the head and rule
        const std::vector<std::string> c = cells(lines[i].text);
        if (c.size() != 10) {
            // Kept rather than skipped, so that the index test fails at this very line of the
            // document.
            rows.push_back({lines[i].number, -1, "", 0, 0, 0, 0, false, false, "", ""});
            continue;
        }
        // The cells are not taken in column order: XorOut, column 7, comes before the two flags
        // because Row declares it there.
        rows.push_back({lines[i].number, std::atoi(c[0].c_str()), c[1], static_cast<unsigned>(std::atoi(c[2].c_str())),
                        hex(c[3]), hex(c[4]), hex(c[7]), c[5] == "true", c[6] == "true", c[8], c[9]});
    }
    return rows;
}

// Mirrors the lowest bits of v: bit k moves to bits - 1 - k, so 0x01 over 8 bits becomes 0x80.
uint64_t reflect(uint64_t v, unsigned bits) {
    uint64_t r = 0;
    for (unsigned k = 0; k < bits; ++k) {
        if ((v >> k) & 1u) r |= uint64_t{1} << (bits - 1 - k);
    }
    return r;
}

// The parametrised CRC, one bit at a time.
uint64_t bitwiseCrc(const Row& row, const std::string& bytes) {
    if (row.width < 8 || row.width > 32) return ~uint64_t{0};  // a malformed row matches nothing
    const uint64_t mask = (uint64_t{1} << row.width) - 1;
    const uint64_t top = uint64_t{1} << (row.width - 1);
    uint64_t crc = row.init & mask;
    // The loop variable is unsigned, so a byte such as 0xFF enters as 255 and is not sign-extended
    // into the register.
    for (unsigned char b : bytes) {
        const uint64_t in = row.refIn ? reflect(b, 8) : b;
        // The register always shifts towards its top bit, so the byte is lined up with the top
        // eight bits. Reflected input is handled by mirroring the byte, which lets poly and init
        // be used unmirrored for both kinds.
        crc ^= in << (row.width - 8);
        // The top bit is tested before the shift pushes it out; the mask then drops whatever has
        // moved beyond the width.
        for (int k = 0; k < 8; ++k) crc = ((crc & top) ? (crc << 1) ^ row.poly : crc << 1) & mask;
    }
    if (row.refOut) crc = reflect(crc, row.width);
    return (crc ^ row.xorOut) & mask;
}

std::string hexText(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) (out += digits[b >> 4]) += digits[b & 15];
    return out;
}

// What a catalogue command stores: at least two digits, no other leading zeros.
std::string printed(uint64_t value) {
    char text[24];
    // The precision pads to two digits but not to the width: 0x5 gives "05" and 0x0ABC gives
    // "ABC". This is why a row has both a check and a stored column.
    std::snprintf(text, sizeof text, "%.2llX", static_cast<unsigned long long>(value & 0xFFFFFFFFu));
    return text;
}

std::string runCommand(const std::string& name, const std::string& bytes) {
    testing_support::Device device;
    // The preset text makes a command that stores nothing show up as a mismatch.
    device.host.stringVar("R", "untouched");
    device.run(name + "(" + hexText(bytes) + ",R)");
    return device.host.getString("R");
}

TEST(CatalogueTable, NamesEveryKeywordInIndexOrder) {
    const std::vector<Row> rows = tableRows();
    // The other tests loop over the rows and would pass on an empty table, so a missing mark or
    // table has to fail here.
    ASSERT_FALSE(rows.empty()) << DOCUMENT << ": no table after " << TABLE_MARK;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string(DOCUMENT) + ":" + std::to_string(rows[i].line));
        ASSERT_EQ(rows[i].index, static_cast<int>(i)) << "row out of order or malformed";
        // An ASSERT, since it leaves the test before the next line could index the keyword array
        // past its end.
        ASSERT_LT(i, static_cast<size_t>(STD_CRC_COUNT)) << "more rows than catalogue keywords";
        EXPECT_EQ(rows[i].name, IOCTRL_STR_STDCRC[i].GetString());
    }
    EXPECT_EQ(rows.size(), static_cast<size_t>(STD_CRC_COUNT)) << "the table misses catalogue keywords";
}

TEST(CatalogueTable, CheckValuesFollowFromTheParameters) {
    for (const Row& row : tableRows()) {
        SCOPED_TRACE(std::string(DOCUMENT) + ":" + std::to_string(row.line) + " " + row.name);
        EXPECT_EQ(hex(row.check), bitwiseCrc(row, "123456789")) << "check value does not follow from the parameters";
        // One hexadecimal digit stands for four bits, so a width of 16 needs four digits, leading
        // zeros included.
        EXPECT_EQ(row.check.size(), row.width / 4) << "check value is shown with all its digits";
        EXPECT_EQ(row.stored, printed(hex(row.check)));
    }
}

TEST(CatalogueTable, EveryRowIsWhatTheCommandComputes) {
    // The third input begins with a zero byte, so its length is given explicitly; otherwise it
    // would be empty. The truly empty input checks init, output reflection and xorOut alone, as no
    // byte is processed.
    const std::vector<std::string> inputs = {"123456789", "", std::string("\x00\xFF\x80\x01", 4), "Comm"};
    for (const Row& row : tableRows()) {
        SCOPED_TRACE(std::string(DOCUMENT) + ":" + std::to_string(row.line) + " " + row.name);
        // Compares with the text printed in the document, while the loop below compares with the
        // model, so inputs without a documented value are covered as well.
        EXPECT_EQ(runCommand(row.name, "123456789"), row.stored);
        for (const std::string& bytes : inputs) {
            EXPECT_EQ(runCommand(row.name, bytes), printed(bitwiseCrc(row, bytes))) << "over " << hexText(bytes);
        }
    }
}

}  // namespace
}  // namespace doc_examples
