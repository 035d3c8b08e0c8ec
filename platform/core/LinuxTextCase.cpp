#include "platform/core/TextCase.h"

#include "platform/core/ScopeGuard.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace Core {

namespace {

// The C library's Unicode case tables, whatever locale the process runs in;
// on a system without them installed, the C locale's ASCII letters.
locale_t CaseLocale()
{
    static const locale_t locale = [] {
        const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return utf8 ? utf8 : ::newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return locale;
}

}

std::string AnsiLowerCase(std::string_view text)
{
    const locale_t previous = ::uselocale(CaseLocale());
    ScopeGuard restore([previous] { ::uselocale(previous); });
    std::string lower;
    lower.reserve(text.size());
    std::mbstate_t state{};
    char encoded[MB_LEN_MAX];
    for (std::size_t at = 0; at < text.size();) {
        wchar_t character = 0;
        const std::size_t length = std::mbrtowc(&character, text.data() + at, text.size() - at, &state);
        // 0 for a NUL; (size_t)-1 or -2 for a byte that starts no whole character.
        const bool decoded = length != 0 && length <= text.size() - at;
        const std::size_t written = decoded ? std::wcrtomb(encoded, std::towlower(character), &state) : std::size_t(-1);
        if (written == std::size_t(-1)) {
            // Kept as the byte it is.
            lower.push_back(text[at++]);
            state = {};
            continue;
        }
        lower.append(encoded, written);
        at += length;
    }
    return lower;
}

}
