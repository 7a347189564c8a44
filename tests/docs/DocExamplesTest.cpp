// Every comm-example block of README.md and docs/*.md runs against the
// driver; a failure names the document line where the two disagree.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "tests/docs/DocFiles.h"
#include "tests/docs/ExampleRunner.h"

namespace doc_examples {
namespace {

}  // namespace

// Shown by the test runner instead of the example's bytes.
void PrintTo(const Example& example, std::ostream* out) { *out << example.file << ":" << example.line; }

namespace {

class DocumentedExample : public ::testing::TestWithParam<Example> {};

TEST_P(DocumentedExample, HoldsForTheDriver) {
    const Example& example = GetParam();
    for (const Failure& f : runExample(example)) {
        ADD_FAILURE_AT(example.file.c_str(), f.line) << example.file << ":" << f.line << ": " << f.message;
    }
}

std::string exampleName(const ::testing::TestParamInfo<Example>& info) {
    std::string name;
    for (char c : info.param.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_line" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Docs, DocumentedExample, ::testing::ValuesIn(loadExamples()), exampleName);

TEST(Documents, HoldExamples) {
    // A moved or emptied docs folder must not pass silently.
    EXPECT_FALSE(loadExamples().empty()) << "no comm-example blocks found under " << COMM_DOCS_DIR;
}

}  // namespace
}  // namespace doc_examples
