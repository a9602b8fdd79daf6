// QOR_QORBundle: the runtime's own resources (interface texts, dialogs) and
// its localized strings. They live in the runtime's framework bundle
// ("com.korva.QOR"), in Versions/1.0/Resources: a resource is searched
// under its own name, then in the language folders of the user's preferred
// languages ("zh_Hans.lproj"), then in "en.lproj". A strings table is read
// once and kept. Used on the main thread.
#pragma once

#include <optional>
#include <string>

#include "platform/ioskit/PropertyList.h"

class QOR_QORBundle {
public:
    // The runtime bundle's folder followed by "Versions/1.0"; none without
    // the bundle.
    static std::optional<std::string> defaultBundlePath();
    // A bundle over the default bundle path's "Resources".
    static QOR_QORBundle qorbundle();

    // None: every search answers none.
    explicit QOR_QORBundle(std::optional<std::string> resourcePath = std::nullopt);

    // The strings tables read so far, by file name.
    ioskit::PropertyListValue& resourceDictionary() { return m_resourceDictionary; }

    std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;
    std::optional<std::string> pathForLocalizedResource(const std::string& name) const;
    // Interface files are not loaded through this class: false.
    bool loadNibNamed(const std::string&) const { return false; }
    // The text of the key in the table ("Localizable" when none or empty);
    // else `value` when not empty; else the key; "" without a key.
    std::string localizedStringForKey(const char* key, const char* value, const char* table);

private:
    std::optional<std::string> m_resourcePath;
    ioskit::PropertyListValue m_resourceDictionary;
};
