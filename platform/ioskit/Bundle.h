// Bundle: a folder of the application or of a framework, with its info
// property list ("Info.plist", XML) and its resources. The main bundle is
// the application's folder: the folder that holds the executable unless the
// launcher (or a test) names another one. Frameworks are found by their
// identifier among the bundles of the main bundle's "Frameworks" folder.
//
// A bundle reads its info dictionary once, on first use; a missing file is an
// empty dictionary, an unreadable or malformed one too, with a message on
// standard error. Bundles live until the process ends.
#pragma once

#include <pthread.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ioskit {

class PropertyListValue;

class Bundle {
public:
    explicit Bundle(std::string path);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // The main bundle.
    static Bundle& main();
    // Makes the folder the main bundle from now on (the previous main bundle
    // stays valid).
    static void setMainBundlePath(std::string path);
    // The bundle with the identifier: the main bundle or a framework in its
    // "Frameworks" folder; null when none has it.
    static Bundle* withIdentifier(std::string_view identifier);

    const std::string& path() const { return m_path; }
    // The folder's last path component ("TestApp.app").
    std::string folderName() const;
    // "CFBundleExecutable", else the folder's name without its extension.
    std::string executableName();
    // "CFBundleIdentifier", or "" when there is none.
    std::string identifier();

    const PropertyListValue& infoDictionary();
    // The info dictionary's value under the key, or null.
    const PropertyListValue* objectForInfoDictionaryKey(std::string_view key);
    // How often a key was looked up (tests check what a reader consults).
    int infoDictionaryLookups(std::string_view key) const;

private:
    const std::string m_path;
    mutable pthread_mutex_t m_lock = PTHREAD_MUTEX_INITIALIZER;
    std::unique_ptr<PropertyListValue> m_infoDictionary;
    std::map<std::string, int, std::less<>> m_lookups;
};

}  // namespace ioskit
