#include "platform/ios/app/QOR_QORBundle.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "platform/ios/app/LocaleId.h"
#include "platform/ios/app/PreferredLanguages.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/FileContents.h"
#include "platform/ioskit/StringsFile.h"

namespace {

std::string appendingPathComponent(const std::string& path, const std::string& component) {
    if (path.empty())
        return component;
    return path.back() == '/' ? path + component : path + "/" + component;
}

bool fileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// The strings table of the file; none when it cannot be read as UTF-16 or
// is not a strings table.
std::optional<ioskit::PropertyListValue> readStringsFile(const std::string& path) {
    std::string bytes;
    std::string text;
    ioskit::PropertyListValue table;
    std::string error;
    if (!ioskit::readFileContents(path, bytes) || !ioskit::utf16BytesToUtf8(bytes, text) ||
        !ioskit::readStringsTable(text, table, error))
        return std::nullopt;
    return table;
}

}  // namespace

std::optional<std::string> QOR_QORBundle::defaultBundlePath() {
    const ioskit::Bundle* runtime = ioskit::Bundle::withIdentifier("com.korva.QOR");
    if (runtime == nullptr)
        return std::nullopt;
    return appendingPathComponent(appendingPathComponent(runtime->path(), "Versions"), "1.0");
}

QOR_QORBundle QOR_QORBundle::qorbundle() {
    const std::optional<std::string> path = defaultBundlePath();
    if (!path.has_value())
        return QOR_QORBundle();
    return QOR_QORBundle(appendingPathComponent(*path, "Resources"));
}

QOR_QORBundle::QOR_QORBundle(std::optional<std::string> resourcePath)
    : m_resourcePath(std::move(resourcePath)) {}

std::optional<std::string> QOR_QORBundle::pathForResource(const std::string& name,
                                                          const std::string& type) const {
    return pathForLocalizedResource(type.empty() ? name : name + "." + type);
}

std::optional<std::string> QOR_QORBundle::pathForLocalizedResource(const std::string& name) const {
    if (!m_resourcePath.has_value())
        return std::nullopt;
    const std::string direct = appendingPathComponent(*m_resourcePath, name);
    if (fileExists(direct))
        return direct;
    const std::string languages = getPreferredLanguages();
    size_t start = 0;
    while (start < languages.size()) {
        const size_t end = std::min(languages.find(';', start), languages.size());
        LocaleId locale;
        if (locale.parse(std::string_view(languages).substr(start, end - start))) {
            const std::string folder =
                appendingPathComponent(*m_resourcePath, locale.toBundleName("_") + ".lproj");
            const std::string localized = appendingPathComponent(folder, name);
            if (fileExists(localized))
                return localized;
        }
        start = end + 1;
    }
    const std::string english =
        appendingPathComponent(appendingPathComponent(*m_resourcePath, "en.lproj"), name);
    if (fileExists(english))
        return english;
    return std::nullopt;
}

std::string QOR_QORBundle::localizedStringForKey(const char* key, const char* value, const char* table) {
    if (key == nullptr)
        return "";
    const std::string fileName =
        std::string(table != nullptr && *table != 0 ? table : "Localizable") + ".strings";
    const ioskit::PropertyListValue* strings = m_resourceDictionary.find(fileName);
    if (strings == nullptr) {
        if (const std::optional<std::string> path = pathForLocalizedResource(fileName)) {
            if (std::optional<ioskit::PropertyListValue> read = readStringsFile(*path)) {
                m_resourceDictionary.set(fileName, std::move(*read));
                strings = m_resourceDictionary.find(fileName);
            }
        }
    }
    if (strings != nullptr) {
        const ioskit::PropertyListValue* text = strings->find(key);
        if (text != nullptr && text->isString())
            return text->text();
    }
    if (value != nullptr && *value != 0)
        return value;
    return key;
}
