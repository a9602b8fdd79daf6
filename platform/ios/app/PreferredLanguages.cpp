#include "platform/ios/app/PreferredLanguages.h"

#include <pthread.h>

#include <optional>

#include "platform/ios/app/LocaleId.h"
#include "platform/ioskit/ScopedMutex.h"
#include "platform/ioskit/UserDefaults.h"

namespace {

pthread_mutex_t g_languagesLock = PTHREAD_MUTEX_INITIALIZER;
std::optional<std::string> g_languages;

std::string readPreferredLanguages() {
    const std::optional<ioskit::PropertyListValue> languages =
        ioskit::UserDefaults::standard().objectForKey("AppleLanguages");
    std::string text;
    if (languages.has_value() && languages->isArray()) {
        for (const ioskit::PropertyListValue& language : languages->items()) {
            // The parse takes either separator and any letter case, so the
            // identifiers need no canonical form first.
            LocaleId locale;
            if (!language.isString() || !locale.parse(language.text()))
                continue;
            if (!text.empty())
                text += ';';
            text += locale.toTag("-");
        }
    }
    return text.empty() ? "en" : text;
}

}  // namespace

std::string getPreferredLanguages() {
    ioskit::ScopedMutex hold(&g_languagesLock);
    if (!g_languages.has_value())
        g_languages = readPreferredLanguages();
    return *g_languages;
}

void forgetPreferredLanguages() {
    ioskit::ScopedMutex hold(&g_languagesLock);
    g_languages.reset();
}
