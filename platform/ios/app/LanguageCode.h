// The runtime's language code (Capabilities.language): the first preferred
// language if the runtime reports it as it is ("en", "ja", "fr", "de", "ko",
// "es", "it", "pt", "ru", "sv", "pl", "hu", "cs", "tr", "fi", "da", "no",
// "nl"), "zh-CN" for zh-Hans and "zh-TW" for zh-Hant, else "xu".
#pragma once

#include <string_view>

// From the preferred languages' text (locale tags separated by ";").
const char* languageCodeForPreferredLanguages(std::string_view preferredLanguages);
