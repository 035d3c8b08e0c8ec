#include "platform/screen/fltk/FontconfigCoverage.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace Screen {

namespace {

using CharSet = std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)>;
using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// Every character of the text; empty when it is not UTF-8.
CharSet CharactersOf(const std::string& text)
{
    CharSet characters(FcCharSetCreate(), FcCharSetDestroy);
    const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
    int left = int(text.size());
    while (left > 0) {
        FcChar32 character = 0;
        const int used = FcUtf8ToUcs4(bytes, &character, left);
        if (used <= 0)
            return CharSet(nullptr, FcCharSetDestroy);
        FcCharSetAddChar(characters.get(), character);
        bytes += used;
        left -= used;
    }
    return characters;
}

}

// The characters rank above the family when fontconfig matches, so the face
// that has them all wins over a sans-serif face that lacks some.
std::string SansFamilyCovering(const std::string& text)
{
    const CharSet wanted = CharactersOf(text);
    if (!wanted)
        return {};
    const Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")), FcPatternDestroy);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result), FcPatternDestroy);
    FcCharSet* has = nullptr;
    FcChar8* family = nullptr;
    if (!match || FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch ||
        !FcCharSetIsSubset(wanted.get(), has) ||
        FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return reinterpret_cast<const char*>(family);
}

}
