/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions, with one table of matching
 * texts serving both, then the handling of invalid input and the overload that writes into a
 * string the caller keeps.
 */
#include "platform/core/Win32Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Conversion {
    const char* name;
    std::string utf8;
    std::wstring utf16;
};

// Our UTF-8 and the system's UTF-16 for the same text, both ways.
const Conversion kConversions[] = {
    {"Empty", "", L""},
    {"Ascii", "001.bmp", L"001.bmp"},
    {"FrameFolder", "\xED\x9A\xA8\xEA\xB3\xBC" "2", L"\xD6A8\xACFC" L"2"},
    {"OutsideTheBasicPlane", "\xF0\x9F\x8E\x9E", L"\xD83C\xDF9E"},
    {"EmbeddedNul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
};

class Utf16Conversion : public testing::TestWithParam<Conversion> {};

TEST_P(Utf16Conversion, GoesBothWays)
{
    EXPECT_EQ(Core::ToUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(Core::ToUtf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf16Conversion, testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16, TextThatIsNotValidComesOutWithReplacementCharacters)
{
    // The byte FF cannot occur in UTF-8. The literals are split so that the following b is not
    // taken as another hex digit.
    EXPECT_EQ(Core::ToUtf16("a\xFF" "b"), L"a\xFFFD" L"b");
    EXPECT_EQ(Core::ToUtf8(std::wstring(L"a\xD800" L"b")), "a\xEF\xBF\xBD" "b");
}

TEST(Utf16, ConvertingIntoKeptStorageReusesItAndLeavesNothingOfTheOldText)
{
    // Room for 64 characters is more than the 7 of the new name need, so the storage has no reason
    // to move.
    std::wstring wide(64, L'x');
    const wchar_t* storage = wide.data();
    Core::ToUtf16("002.bmp", wide);
    EXPECT_EQ(wide, L"002.bmp");
    EXPECT_EQ(wide.data(), storage);
    Core::ToUtf16("", wide);
    EXPECT_TRUE(wide.empty());
}

}
