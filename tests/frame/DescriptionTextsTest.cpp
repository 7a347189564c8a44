/*
 * Checks the device's name, channel, property and file name texts against literals written as
 * escaped bytes, so the encoding of this source plays no part.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/DescriptionTexts.h"

namespace {

// The texts travel as UTF-8 bytes; compare them byte for byte so that a
// source saved in another encoding is caught.
TEST(DescriptionTexts, AreTheUtf8BytesOfTheDeviceTexts) {
    // GetString is wrapped in std::string because EXPECT_EQ on two char pointers would compare
    // addresses, not contents. The plain ASCII texts further down use EXPECT_STREQ to the same
    // effect.
    EXPECT_EQ(std::string(DEV_STR_NAME.GetString()), "\xE4\xB8\xB2\xE5\x8F\xA3\xE6\x94\xB6\xE5\x8F\x91\xE6\x95\xB0\xE6\x8D\xAE");
    EXPECT_EQ(std::string(DEV_STR_CHLNAME[0].GetString()), "\xE5\xAD\x97\xE7\xAC\xA6\xE5\x80\xBC");
    EXPECT_EQ(std::string(DEV_STR_CHLNAME[1].GetString()), "16\xE8\xBF\x9B\xE5\x88\xB6\xE5\x80\xBC");
    EXPECT_EQ(std::string(DEV_STR_PROPERTYNAME[0].GetString()), "\xE5\x8D\x8F\xE8\xAE\xAE\xE7\xB1\xBB\xE5\x9E\x8B");
    EXPECT_EQ(std::string(DEV_STR_PROPERTLIST[6].GetString()),
              "4 - \xE7\xBB\x99\xE5\xAE\x9A\xE8\xB5\xB7\xE5\xA7\x8B\xE5\xAD\x97\xE7\xAC\xA6\xE5\x92\x8C\xE7\xBB\x93\xE6\x9D\x9F\xE5\xAD\x97\xE7\xAC\xA6");
    EXPECT_STREQ(DEV_STR_HELPFILENAME.GetString(), "Comm");
    EXPECT_STREQ(DEV_STR_DLLNAMEMU.GetString(), "CommU.drv");
    EXPECT_STREQ(DEV_STR_DLLNAMECE.GetString(), "CommE.drv");
    EXPECT_STREQ(DEV_STR_PROPERTYHEAD0X.GetString(), "0X");
    EXPECT_STREQ(DEV_STR_PROPERTLIST[1].GetString(), "1 - 16\xE8\xBF\x9B\xE5\x88\xB6\xE5\x8D\x8F\xE8\xAE\xAE");
}

}  // namespace
