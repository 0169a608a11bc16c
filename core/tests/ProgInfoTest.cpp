/*
 * Pins the product texts and version numbers to literal values, so a release that changes them
 * must change these expectations too.
 */
#include "core/ProgInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgInfoTest, TextsOfTheProduct)
{
    EXPECT_EQ(core::GetVersionText(), "6.0"); // no "-SP" part while the service pack is empty
    // "\xAE" is one byte, the registered sign in Windows-1252, not its two-byte UTF-8 form.
    EXPECT_EQ(core::GetProductTitle(false), "PLOVEX\xAE");
    EXPECT_EQ(core::GetProductTitle(true), "PLOVEX\xAE 6.0");
    EXPECT_EQ(core::GetSupportName(), "PLOVEX\xAE");
    EXPECT_EQ(core::GetCompanyName(), "PLOVEX\xAE");
    EXPECT_EQ(core::GetServicePackText(), "");
}

TEST(ProgInfoTest, VersionNumbers)
{
    EXPECT_EQ(core::GetMajorVersion(), 6);
    EXPECT_EQ(core::GetMinorVersion(), 0);
    EXPECT_EQ(core::GetServicePack(), 0);
}

} // namespace
