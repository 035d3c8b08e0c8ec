/*
 * Checks which font family SansFamilyCovering picks for a text: the plain one where that suffices,
 * another that has every character, or none. The answer is verified by asking fontconfig directly.
 */
#include "platform/screen/fltk/FontconfigCoverage.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ScreenTest {
namespace {

// Whether some installed face of the family has every character of the text.
bool FamilyHasAll(const std::string& family, const std::string& text)
{
    using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
    using FontSet = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;
    using ObjectSet = std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)>;
    // The pattern names only the family, so the list holds all its installed faces, each with just
    // its character set.
    const Pattern pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    const ObjectSet objects(FcObjectSetBuild(FC_CHARSET, nullptr), FcObjectSetDestroy);
    const FontSet fonts(FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        // The set belongs to the font's pattern and must not be freed here.
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch)
            continue;
        bool all = true;
        const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
        // Decodes one character at a time. Malformed UTF-8 gives no positive length, which clears
        // the flag and ends the loop, so the step below is never repeated with it. An empty text
        // passes with the first face that has a character set.
        for (int left = int(text.size()); left > 0 && all;) {
            FcChar32 character = 0;
            const int used = FcUtf8ToUcs4(bytes, &character, left);
            all = used > 0 && FcCharSetHasChar(has, character);
            bytes += used;
            left -= used;
        }
        if (all)
            return true;
    }
    return false;
}

// What the family is expected to be, compared with the one found for an empty text.
enum class Face { Plain, OneWithEveryCharacter, None };

struct Text {
    const char* name;
    std::string text;
    Face face;
};

void PrintTo(const Text& text, std::ostream* out)
{
    *out << text.name;
}

class FontCoverageTest : public ::testing::TestWithParam<Text> {};

TEST_P(FontCoverageTest, FindsASansFaceWithEveryCharacter)
{
    // An empty text demands no characters, so this is the default choice that the plain case must
    // keep.
    const std::string plain = Screen::SansFamilyCovering("");
    ASSERT_FALSE(plain.empty()) << "no sans-serif face at all";
    const std::string family = Screen::SansFamilyCovering(GetParam().text);
    switch (GetParam().face) {
    case Face::Plain:
        EXPECT_EQ(family, plain);
        break;
    case Face::OneWithEveryCharacter:
        EXPECT_TRUE(FamilyHasAll(family, GetParam().text)) << "\"" << family << "\" lacks some";
        break;
    case Face::None:
        EXPECT_EQ(family, "");
        break;
    }
}

// The literal in "NotUtf8" is split before the 2 because a hex escape would otherwise take that
// digit in.
INSTANTIATE_TEST_SUITE_P(
    Texts, FontCoverageTest,
    ::testing::Values(Text{"LatinKeepsThePlainFace", "Stream read error.", Face::Plain},
                      Text{"HangulInAPath", "Cannot open file /home/user/효과2/001.bmp.",
                           Face::OneWithEveryCharacter},
                      Text{"NotUtf8", "Cannot open file /\xc8\xbf\xb0\xfa" "2/001.bmp.", Face::None},
                      Text{"ACharacterNoFaceHas", "\xf4\x8f\xbf\xbd", Face::None}),
    [](const auto& info) { return std::string(info.param.name); });

}
}
