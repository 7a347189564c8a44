#include <gtest/gtest.h>

#include "compat/CArray.h"
#include "compat/CByteArray.h"
#include "compat/CStringArray.h"

namespace {

// The allocated size after each SetSize call, from the family's growth rule:
// exact first allocation, then steps of size/8 kept within 4 and 1024.
TEST(CArray, SetSizeFollowsTheGrowthRule) {
    struct Step {
        int size, expectedAlloc;
    };
    const Step steps[] = {
        {3, 3},        // no storage yet: exactly n
        {2, 3},        // shrink within storage
        {3, 3},        // regrow within storage
        {4, 7},        // step = max(4, 3/8) -> 3 + 4
        {20, 20},      // n above alloc + step
        {21, 24},      // step 20/8 = 2 -> 4
        {200, 200},    //
        {201, 225},    // step 200/8 = 25
        {20000, 20000},
        {20001, 21024},  // step capped at 1024
        {0, 0},          // frees the storage
        {2, 2},
    };
    CArray<int, int> a;
    for (const Step& s : steps) {
        a.SetSize(s.size);
        EXPECT_EQ(a.GetSize(), s.size);
        EXPECT_EQ(a.GetAllocSize(), s.expectedAlloc) << "after SetSize(" << s.size << ")";
    }
}

TEST(CArray, GrowthKeepsOldElementsAndZeroesNewOnes) {
    CArray<double, double> a;
    a.SetSize(2);
    a[0] = 1.5;
    a[1] = 2.5;
    a.SetSize(1);
    a.SetSize(6);
    EXPECT_EQ(a[0], 1.5);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(a[i], 0.0) << i;  // slot 1 was cut and grown again
}

TEST(CByteArray, SetSizeSetAtGrowInsertAt) {
    CByteArray b;
    b.SetAtGrow(0, 0x41);
    b.SetAtGrow(3, 0x44);  // gap bytes are zero
    ASSERT_EQ(b.GetSize(), 4);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[3], 0x44);
    b.InsertAt(1, 0x7F, 2);
    ASSERT_EQ(b.GetSize(), 6);
    const unsigned char expected[] = {0x41, 0x7F, 0x7F, 0, 0, 0x44};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], expected[i]) << i;
    b.SetSize(8);
    EXPECT_EQ(b[7], 0);
    b.SetSize(0);
    EXPECT_EQ(b.GetSize(), 0);
    EXPECT_EQ(b.GetData(), nullptr);
}

// After a shrink the storage still holds the old bytes: an append must show
// only what was stored, and a gap within the storage must read as zeros.
TEST(CByteArray, SetAtGrowWithinKeptStorageShowsNoStaleBytes) {
    CByteArray b;
    for (int i = 0; i < 8; ++i) b.SetAtGrow(i, 0xEE);
    b.SetSize(2);
    b.SetAtGrow(2, 0x33);  // the next byte, inside the kept storage
    b.SetAtGrow(5, 0x66);  // beyond it, with a gap of two
    b.SetAtGrow(-1, 0x99);  // ignored
    b.SetAtGrow(0, 0x11);   // inside the array: replaced
    const unsigned char expected[] = {0x11, 0xEE, 0x33, 0, 0, 0x66};
    ASSERT_EQ(b.GetSize(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], expected[i]) << i;
}

TEST(CByteArray, AppendingManyMegabytesByteByByteWorks) {
    CByteArray b;
    const int n = 16 * 1024 * 1024;
    for (int i = 0; i < n; ++i) b.SetAtGrow(b.GetSize(), static_cast<unsigned char>(i));
    ASSERT_EQ(b.GetSize(), n);
    EXPECT_EQ(b[n - 1], static_cast<unsigned char>(n - 1));
}

TEST(CStringArray, NewElementsAreEmptyAndKeptOnesStay) {
    CStringArray a;
    a.SetSize(2);
    a.GetData()[1] = "kept";
    a.SetSize(5);
    EXPECT_STREQ(a.GetData()[1].GetString(), "kept");
    EXPECT_EQ(a.GetData()[4].GetLength(), 0);
    a.SetSize(1);
    a.SetSize(2);
    EXPECT_EQ(a.GetData()[1].GetLength(), 0);  // removed elements are destroyed
}

}  // namespace
