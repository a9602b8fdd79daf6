// LocaleId: a locale tag ("zh-Hant-TW", "en_US") taken apart into language,
// script and region, with the scripts that some languages imply filled in.
#pragma once

#include <string>
#include <string_view>

class LocaleId {
public:
    LocaleId() = default;
    // Empty parts; then the tag is parsed when one is given.
    explicit LocaleId(const char* tag);

    // Subtags are runs of ASCII letters and digits separated by single other
    // characters: a language of 2 or 3, then perhaps a script of 4, then
    // perhaps a region of 2 or 3, and nothing after it. False (all parts
    // empty) for anything else.
    bool parse(std::string_view tag);

    // The language, then the script for the languages written in more than
    // one (az, bs, ha, iu, sr, tg, uz; zh when the tag named the script or
    // has no region, so that "zh-CN" stays "zh-CN" and "zh-Hant-TW" stays
    // whole), then the region.
    std::string toTag(std::string_view separator) const;
    // The name of the language's resource folder: the language, then the
    // script for az, bs, ha, iu, sr, tg, uz and zh.
    std::string toBundleName(std::string_view separator) const;

    // Lower case.
    const std::string& language() const { return m_language; }
    // "Hant": first letter upper case, the rest lower; may be empty.
    const std::string& script() const { return m_script; }
    // Upper case; may be empty.
    const std::string& region() const { return m_region; }

private:
    void fillInScript();

    std::string m_language;
    std::string m_script;
    std::string m_region;
    // The script came with the tag, not from the language and region.
    bool m_scriptGiven = false;
};
