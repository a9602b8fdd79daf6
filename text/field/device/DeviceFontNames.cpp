#include "text/field/device/DeviceFontNames.h"

#include <algorithm>
#include <iterator>

namespace {

struct DeviceFontAlias {
    std::string_view name;
    std::string_view family;
};

// Searched in order; the Japanese aliases come in Shift-JIS and in UTF-8.
constexpr DeviceFontAlias kDeviceFontAliases[] = {
    {"_sans", "Helvetica"},
    {"_serif", "Times New Roman"},
    {"_typewriter", "Courier New"},
    {"\x5F\x83\x53\x83\x56\x83\x62\x83\x4E", "Hiragino Kaku Gothic ProN"},
    {"\x5F\x93\x99\x95\x9D", "Hiragino Kaku Gothic ProN"},
    {"\x5F\x96\xBE\x92\xA9", "Heiti J"},
    {"_\u30B4\u30B7\u30C3\u30AF", "Hiragino Kaku Gothic ProN"},
    {"_\u7B49\u5E45", "Hiragino Kaku Gothic ProN"},
    // The UTF-8 Mincho alias is the one written without the underscore.
    {"\u660E\u671D", "Heiti J"},
};

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string mapDeviceFontName(std::string_view name) {
    const auto alias =
        std::find_if(std::begin(kDeviceFontAliases), std::end(kDeviceFontAliases),
                     [&](const DeviceFontAlias& a) { return equalsIgnoringAsciiCase(name, a.name); });
    return std::string(alias != std::end(kDeviceFontAliases) ? alias->family : name);
}

std::string mapEngineDeviceFontName(std::string_view name) {
    return equalsIgnoringAsciiCase(name, "_sans") ? std::string("Arial") : mapDeviceFontName(name);
}
