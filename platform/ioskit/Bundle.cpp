#include "platform/ioskit/Bundle.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/ioskit/FileContents.h"
#include "platform/ioskit/PropertyList.h"
#include "platform/ioskit/PropertyListReader.h"
#include "platform/ioskit/ScopedMutex.h"

namespace ioskit {

namespace {

pthread_mutex_t g_bundlesLock = PTHREAD_MUTEX_INITIALIZER;
Bundle* g_mainBundle = nullptr;

// Every bundle made by the class methods; never freed, so references to them
// stay valid.
std::vector<std::unique_ptr<Bundle>>& knownBundles() {
    static std::vector<std::unique_ptr<Bundle>> bundles;
    return bundles;
}

std::string executableFolder() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || size_t(length) >= path.size())
        return ".";
    path.resize(size_t(length));
    const size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// Called with g_bundlesLock held.
Bundle& mainBundleLocked() {
    if (g_mainBundle == nullptr) {
        knownBundles().push_back(std::make_unique<Bundle>(executableFolder()));
        g_mainBundle = knownBundles().back().get();
    }
    return *g_mainBundle;
}

// The bundle of the folder, made on first use. Called with g_bundlesLock held.
Bundle& bundleAtLocked(const std::string& path) {
    for (const std::unique_ptr<Bundle>& bundle : knownBundles()) {
        if (bundle->path() == path)
            return *bundle;
    }
    knownBundles().push_back(std::make_unique<Bundle>(path));
    return *knownBundles().back();
}

}  // namespace

Bundle::Bundle(std::string path) : m_path(std::move(path)) {}

Bundle::~Bundle() {
    pthread_mutex_destroy(&m_lock);
}

Bundle& Bundle::main() {
    ScopedMutex hold(&g_bundlesLock);
    return mainBundleLocked();
}

void Bundle::setMainBundlePath(std::string path) {
    ScopedMutex hold(&g_bundlesLock);
    knownBundles().push_back(std::make_unique<Bundle>(std::move(path)));
    g_mainBundle = knownBundles().back().get();
}

Bundle* Bundle::withIdentifier(std::string_view identifier) {
    ScopedMutex hold(&g_bundlesLock);
    Bundle& main = mainBundleLocked();
    if (main.identifier() == identifier)
        return &main;
    const std::string frameworks = main.path() + "/Frameworks";
    DIR* folder = opendir(frameworks.c_str());
    if (folder == nullptr)
        return nullptr;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    closedir(folder);
    for (const std::string& name : names) {
        Bundle& framework = bundleAtLocked(frameworks + "/" + name);
        if (framework.identifier() == identifier)
            return &framework;
    }
    return nullptr;
}

std::string Bundle::folderName() const {
    return lastComponent(m_path);
}

std::string Bundle::executableName() {
    const PropertyListValue* executable = objectForInfoDictionaryKey("CFBundleExecutable");
    if (executable != nullptr && executable->isString())
        return executable->text();
    const std::string folder = folderName();
    const size_t dot = folder.rfind('.');
    return dot == std::string::npos || dot == 0 ? folder : folder.substr(0, dot);
}

std::string Bundle::identifier() {
    const PropertyListValue* identifier = objectForInfoDictionaryKey("CFBundleIdentifier");
    return identifier != nullptr && identifier->isString() ? identifier->text() : std::string();
}

const PropertyListValue& Bundle::infoDictionary() {
    ScopedMutex hold(&m_lock);
    if (m_infoDictionary == nullptr) {
        m_infoDictionary = std::make_unique<PropertyListValue>();
        const std::string file = m_path + "/Info.plist";
        std::string document;
        std::string error;
        if (access(file.c_str(), F_OK) != 0) {
            // No info property list: every key is absent.
        } else if (!readFileContents(file, document)) {
            std::fprintf(stderr, "ioskit: %s cannot be read; the bundle has no info dictionary\n",
                         file.c_str());
        } else if (!readXmlPropertyList(document, *m_infoDictionary, error) ||
                   !m_infoDictionary->isDictionary()) {
            std::fprintf(stderr, "ioskit: %s: %s; the bundle has no info dictionary\n", file.c_str(),
                         error.empty() ? "not a dictionary" : error.c_str());
            *m_infoDictionary = PropertyListValue::dictionary();
        }
    }
    return *m_infoDictionary;
}

const PropertyListValue* Bundle::objectForInfoDictionaryKey(std::string_view key) {
    const PropertyListValue& dictionary = infoDictionary();
    ScopedMutex hold(&m_lock);
    auto counted = m_lookups.find(key);
    if (counted == m_lookups.end())
        m_lookups.emplace(std::string(key), 1);
    else
        counted->second++;
    return dictionary.find(key);
}

int Bundle::infoDictionaryLookups(std::string_view key) const {
    ScopedMutex hold(&m_lock);
    auto counted = m_lookups.find(key);
    return counted == m_lookups.end() ? 0 : counted->second;
}

}  // namespace ioskit
