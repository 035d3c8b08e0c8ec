#include "platform/screen/fltk/XlibXftDpi.h"

#include "platform/core/ScopeGuard.h"
#include "platform/screen/DisplayScale.h"
#include "platform/screen/fltk/XlibHeaders.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace Screen {

int XftDpi(const char* resources)
{
    constexpr int kUnset = DisplayScale::kDefaultPixelsPerInch;
    if (!resources)
        return kUnset;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database)
        return kUnset;
    const Core::ScopeGuard destroy([database] { XrmDestroyDatabase(database); });
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) || !value.addr)
        return kUnset;
    // Whatever the locale's decimal mark; the database keeps a value's
    // trailing blanks.
    const std::string_view text = value.addr;
    double dpi = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), dpi);
    const std::string_view rest = text.substr(std::size_t(end - text.data()));
    if (error != std::errc() || rest.find_first_not_of(" \t") != std::string_view::npos ||
        !(dpi >= kMinXftDpi - 0.5 && dpi < kMaxXftDpi + 0.5))
        return kUnset;
    return int(std::lround(dpi));
}

}
