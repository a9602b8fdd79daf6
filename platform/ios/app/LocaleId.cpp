#include "platform/ios/app/LocaleId.h"

namespace {

bool isAsciiAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

bool isOneOf(const std::string& text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (text == name)
            return true;
    }
    return false;
}

// The languages whose tags and folders name their script.
bool namesScript(const std::string& language) {
    return isOneOf(language, {"az", "bs", "ha", "iu", "sr", "tg", "uz"});
}

}  // namespace

LocaleId::LocaleId(const char* tag) {
    if (tag != nullptr)
        parse(tag);
}

bool LocaleId::parse(std::string_view tag) {
    m_language.clear();
    m_script.clear();
    m_region.clear();
    m_scriptGiven = false;
    enum State { kLanguage, kAfterLanguage, kAfterScript, kAfterRegion } state = kLanguage;
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < tag.size() && isAsciiAlphanumeric(tag[end]))
            end++;
        const std::string_view subtag = tag.substr(start, end - start);
        const size_t length = subtag.size();
        if (state == kLanguage && (length == 2 || length == 3)) {
            m_language = subtag;
            state = kAfterLanguage;
        } else if (state == kAfterLanguage && length == 4) {
            m_script = subtag;
            state = kAfterScript;
        } else if ((state == kAfterLanguage || state == kAfterScript) && (length == 2 || length == 3)) {
            m_region = subtag;
            state = kAfterRegion;
        } else {
            m_language.clear();
            m_script.clear();
            m_region.clear();
            return false;
        }
        if (end >= tag.size())
            break;
        start = end + 1;  // over the one separator
    }
    for (char& c : m_language)
        c = lowerAscii(c);
    for (size_t i = 0; i < m_script.size(); i++)
        m_script[i] = i == 0 ? upperAscii(m_script[i]) : lowerAscii(m_script[i]);
    for (char& c : m_region)
        c = upperAscii(c);
    m_scriptGiven = !m_script.empty();
    fillInScript();
    return true;
}

void LocaleId::fillInScript() {
    if (!m_script.empty())
        return;
    if (isOneOf(m_language, {"az", "bs", "sr", "tg", "uz"})) {
        m_script = "Cyrl";
    } else if (m_language == "iu") {
        m_script = "Cans";
    } else if (m_language == "ha") {
        m_script = "Latn";
    } else if (m_language == "zh") {
        m_script = isOneOf(m_region, {"TW", "HK", "MO"}) ? "Hant" : "Hans";
    } else if (m_language == "mn") {
        m_script = m_region == "CN" ? "Mong" : m_region == "SG" ? "Cyrl" : "";
    } else if (m_language == "pa") {
        m_script = m_region == "PK" ? "Arab" : m_region == "IN" ? "Guru" : "";
    }
}

std::string LocaleId::toTag(std::string_view separator) const {
    std::string tag = m_language;
    const bool withScript =
        namesScript(m_language) || (m_language == "zh" && (m_region.empty() || m_scriptGiven));
    if (withScript && !m_script.empty())
        tag.append(separator).append(m_script);
    if (!m_region.empty())
        tag.append(separator).append(m_region);
    return tag;
}

std::string LocaleId::toBundleName(std::string_view separator) const {
    std::string name = m_language;
    if ((namesScript(m_language) || m_language == "zh") && !m_script.empty())
        name.append(separator).append(m_script);
    return name;
}
