#include "platform/ios/app/LanguageCode.h"

#include <string>

#include "platform/ios/app/LocaleId.h"

namespace {

constexpr const char* kReportedLanguages[] = {"en", "ja", "fr", "de", "ko", "es", "it", "pt", "ru",
                                              "sv", "pl", "hu", "cs", "tr", "fi", "da", "no", "nl"};

}  // namespace

const char* languageCodeForPreferredLanguages(std::string_view preferredLanguages) {
    LocaleId first;
    if (!first.parse(preferredLanguages.substr(0, preferredLanguages.find(';'))))
        return "xu";
    // The language with its script where one is told apart by it.
    const std::string language = first.toBundleName("-");
    if (language == "zh-Hant")
        return "zh-TW";
    if (language == "zh-Hans")
        return "zh-CN";
    for (const char* reported : kReportedLanguages) {
        if (language == reported)
            return reported;
    }
    return "xu";
}
