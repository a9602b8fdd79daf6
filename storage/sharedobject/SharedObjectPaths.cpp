#include "storage/sharedobject/SharedObjectPaths.h"

#include <cstring>

#include "net/security/IPAddress.h"
#include "net/url/UrlResolution.h"
#include "player/util/AsciiCase.h"
#include "player/util/CTFileManager.h"
#include "player/util/HexDigits.h"
#include "player/util/PlayerCString.h"
#include "player/util/ZarvoFileString.h"
#include "storage/sharedobject/SharedObjectFile.h"
#include "storage/sharedobject/SharedObjectList.h"

namespace {

constexpr int32_t kLongPathLimit = 255;
constexpr int kLongestComponent = 31;
constexpr const char* kLocalExtension = ".sol";
constexpr const char* kSecureExtension = ".ssl";
constexpr const char* kRemoteExtension = ".sor";
constexpr const char* kSecureRemoteExtension = ".ssr";

// The length of a leading bracketed IPv6 literal ("[...]"), or 0.
size_t leadingIPv6Length(const char* name) {
    if (name[0] != '[')
        return 0;
    const char* close = strchr(name, ']');
    if (close == nullptr)
        return 0;
    ZarvoString literal;
    literal.assignBytes(name, int32_t(close - name + 1));
    IPAddress address;
    return address.parse(literal.c_str(), 1) != 0 ? size_t(close - name + 1) : 0;
}

// Whether `prefix` is a leading run of folders of `path` ("/" of both added
// at their ends, ASCII case ignored; "/" is a prefix of every path).
bool isFolderPrefix(const char* prefix, const char* path) {
    ZarvoString a(prefix[0] == '/' ? "" : "/");
    a.append(prefix);
    if (a.length() == 0 || a.c_str()[a.length() - 1] != '/')
        a.appendChar('/');
    ZarvoString b(path[0] == '/' ? "" : "/");
    b.append(path);
    if (b.length() == 0 || b.c_str()[b.length() - 1] != '/')
        b.appendChar('/');
    return playerStrNCmpNoCase(b.c_str(), a.c_str(), a.length()) == 0;
}

// The local path of a file URL: the text after "file://" up to a "?", with
// up to two leading "/" and its first component (a drive or volume) removed.
void fileUrlRest(const char* url, ZarvoString& rest) {
    const char* after = playerSkipPrefixNoCase(url, "file://");
    if (after == nullptr)
        after = playerSkipPrefixNoCase(url, "app-storage:");
    if (after == nullptr)
        after = url;
    for (int i = 0; i < 2 && *after == '/'; i++)
        after++;
    const char* slash = strchr(after, '/');
    rest.assign(slash != nullptr ? slash : "");
    const char* query = strchr(rest.text(), '?');
    if (query != nullptr)
        rest.truncate(int32_t(query - rest.c_str()));
}

void escapeHostPart(const ZarvoString& host, ZarvoString& out) {
    IPAddress address;
    if (address.parse(host.text(), 1) != 0 && address.kind() == IPAddress::kIPv6) {
        ZarvoString canonical;
        address.toText(canonical);
        out.assign("");
        for (const char* p = canonical.c_str(); *p != 0; p++)
            out.appendChar(*p == ':' ? '_' : *p);
        return;
    }
    out = host;
    if (playerStrEqualNoCase(host.text(), "localhost"))
        out.assign("#localhost");
}

// The counter of a candidate file's name before its extension, or -1.
int64_t counterOfName(const char* name, const char* extension) {
    const size_t length = strlen(name);
    const size_t extensionLength = strlen(extension);
    if (length <= extensionLength || !playerStrEqualNoCase(name + length - extensionLength, extension))
        return -1;
    int64_t counter = 0;
    for (size_t i = 0; i + extensionLength < length; i++) {
        const int digit = hexDigitValue(uint8_t(name[i]));
        if (digit < 0 || counter > 0xFFFFFFF)
            return -1;
        counter = counter * 16 + digit;
    }
    return counter;
}

// Looks in the hash folder for the file whose record 3 holds the full path;
// keeps the largest counter seen.
bool findLongPathFile(CTFileManager& files, const char* folder, const char* extension, const char* fullPath,
                      ZarvoString& found, int64_t* largest) {
    DirectoryEntry entry;
    DirectoryListing* listing = files.openDirectoryListing(ZarvoFileString(folder), entry);
    bool matched = false;
    for (int more = listing != nullptr ? 1 : 0; more != 0; more = files.nextDirectoryEntry(listing, entry)) {
        if (entry.isDirectory != 0)
            continue;
        const int64_t counter = counterOfName(entry.name.getUTF8(), extension);
        if (counter < 0)
            continue;
        if (counter > *largest)
            *largest = counter;
        if (matched)
            continue;
        ZarvoString candidate(folder);
        appendSharedObjectPath(candidate, entry.name.getUTF8());
        if (sharedObjectFileHasFullPath(files, candidate.c_str(), fullPath)) {
            found = candidate;
            matched = true;
        }
    }
    if (listing != nullptr)
        files.closeDirectoryListing(listing);
    return matched;
}

void appendHex8(ZarvoString& out, uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4)
        out.appendChar(hexDigitUpper((value >> shift) & 15));
}

}  // namespace

void appendSharedObjectPath(ZarvoString& left, const char* right) {
    if (left.c_str() == nullptr)
        left.assign("");
    if (left.length() == 0 || left.c_str()[left.length() - 1] != '/')
        left.appendChar('/');
    for (int i = 0; i < 2 && *right == '/'; i++)
        right++;
    left.append(right);
}

bool isValidSharedObjectName(const char* name) {
    if (name == nullptr || *name == 0)
        return false;
    const char* p = name + leadingIPv6Length(name);
    for (const char* c = p; *c != 0; c++) {
        if (uint8_t(*c) < 0x20 || strchr("~&\\;:\"',<>?# ", *c) != nullptr)
            return false;
    }
    if (strstr(name, "//") != nullptr)
        return false;
    for (const char* step = strstr(name, "../"); step != nullptr; step = strstr(step + 1, "../")) {
        if (step == name || step[-1] == '/')
            return false;
    }
    return true;
}

void escapeSharedObjectName(const char* name, ZarvoString& out) {
    out.assign("");
    const size_t literal = leadingIPv6Length(name);
    for (size_t i = 0; i < literal; i++)
        out.appendChar(name[i] == ':' ? '_' : name[i]);
    const char* rest = name + literal;
    if (literal == 0) {
        while (true) {
            if (strncmp(rest, "./", 2) == 0)
                rest += 2;
            else if (*rest == '/')
                rest++;
            else
                break;
        }
    }
    out.append(rest);
    if (strchr(out.text(), '/') != nullptr) {
        ZarvoString marked("#");
        marked.append(out.c_str());
        out = marked;
    }
}

void escapeHighBytes(ZarvoString& path) {
    const char* text = path.text();
    ZarvoString out("");
    const char* component = text;
    while (true) {
        const char* end = strchr(component, '/');
        const size_t length = end != nullptr ? size_t(end - component) : strlen(component);
        bool allHigh = length > 0;
        for (size_t i = 0; i < length && allHigh; i++)
            allHigh = uint8_t(component[i]) >= 0x80;
        for (size_t i = 0; i < length; i++) {
            const uint8_t byte = uint8_t(component[i]);
            if (byte >= 0x80 && !allHigh) {
                out.appendChar(hexDigitUpper(byte >> 4));
                out.appendChar('#');
                out.appendChar(hexDigitUpper(byte & 15));
            } else {
                out.appendChar(char(byte));
            }
        }
        if (end == nullptr)
            break;
        out.appendChar('/');
        component = end + 1;
    }
    path = out;
}

void breakLongComponents(ZarvoString& path) {
    const char* text = path.text();
    const int32_t length = int32_t(strlen(text));
    // Built backwards, then turned around.
    ZarvoString reversed("");
    int count = 0;
    for (int32_t i = length - 1; i >= 0; i--) {
        const char c = text[i];
        if (c == '/') {
            count = 0;
            reversed.appendChar(c);
            continue;
        }
        if (count == kLongestComponent) {
            reversed.appendChar('/');
            reversed.appendChar('#');
            count = 1;
        }
        reversed.appendChar(c);
        count++;
    }
    ZarvoString out("");
    for (int32_t i = reversed.length() - 1; i >= 0; i--)
        out.appendChar(reversed.c_str()[i]);
    path = out;
}

void hashLongPath(const char* fullPath, ZarvoString& out) {
    uint32_t a = 0;
    uint32_t b = 0;
    for (const char* p = fullPath; *p != 0; p++) {
        const uint32_t c = asciiToLower(uint8_t(*p));
        a = c + ((a << 6) | (a >> 26));
        b = c + ((b << 5) | (b >> 27));
    }
    out.assign("##");
    appendHex8(out, b);
    appendHex8(out, a);
}

bool isValidRemoteUri(const char* uri) {
    if (uri == nullptr)
        return false;
    UrlResolution remote;
    remote.set(uri);
    return remote.kind == kUrlRtmp && remote.path.length() > 1 &&
           isValidSharedObjectName(remote.path.text() + 1);
}

bool buildSharedObjectPaths(SharedObjectList& list, const SharedObjectPathRequest& request,
                            SharedObjectPaths& out) {
    out = SharedObjectPaths();
    // 1. The source URL, without its query.
    bool localWithNetwork = request.localWithNetwork;
    ZarvoString source(request.explicitUrl != nullptr ? request.explicitUrl : request.contentUrl);
    if (request.explicitUrl != nullptr) {
        if (strncmp(source.text(), "file://", 7) == 0 && strncmp(source.text(), "file:///", 8) != 0) {
            ZarvoString fixed("file:///");
            fixed.append(source.text() + 7);
            source = fixed;
        }
        if (source.equalsCString("file:///localWithNet"))
            localWithNetwork = true;
    }
    if (const char* query = strchr(source.text(), '?'))
        source.truncate(int32_t(query - source.c_str()));
    UrlResolution url;
    url.set(source.text());
    const bool fileLike = url.kind == kUrlLocalFile || url.kind == kUrlAppStorage;
    UrlResolution remote;
    if (request.remoteUri != nullptr) {
        if (!isValidRemoteUri(request.remoteUri))
            return false;
        remote.set(request.remoteUri);
    }

    // 2. The roots: the application's storage folder, else the defaults.
    const bool application = request.applicationContext;
    ZarvoString oldRoot;
    ZarvoString newRoot;
    if (request.needRoots) {
        if (application) {
            if (!list.getApplicationStorageDirectory(newRoot))
                return false;
            oldRoot = newRoot;
        } else {
            list.getStoreRoot(SharedObjectList::kOldRoot, oldRoot);
            list.getStoreRoot(SharedObjectList::kNewRoot, newRoot);
            if (oldRoot.length() == 0 || newRoot.length() == 0)
                return false;
        }
    }

    // 3. The maker's own settings pages keep no objects of their own.
    if (!application && url.kind == kUrlHttp &&
        playerStrEqualNoCase(url.host.text(), list.settingsPageHost()) &&
        playerSkipPrefixNoCase(url.path.text(), list.settingsPagePath()) != nullptr)
        return false;

    // 4. The host parts.
    ZarvoString hostPart;
    ZarvoString keyHostPart;
    if (application) {
        hostPart.assign("#SharedObjects");
        keyHostPart.assign("#appid/");
        keyHostPart.append(list.applicationId());
    } else if (url.kind == kUrlLocalFile) {
        hostPart.assign(localWithNetwork ? "#localWithNet" : "localhost");
        keyHostPart = hostPart;
    } else {
        escapeHostPart(url.getHostForDomain(), hostPart);
        keyHostPart = hostPart;
    }
    out.filePath.assign("");
    appendSharedObjectPath(out.filePath, hostPart.text());
    out.key.assign("");
    appendSharedObjectPath(out.key, keyHostPart.text());
    out.domainFolder = out.filePath;

    // 5. The name.
    if (!isValidSharedObjectName(request.name))
        return false;
    ZarvoString escapedName;
    escapeSharedObjectName(request.name, escapedName);
    appendSharedObjectPath(out.key, escapedName.text());

    // 6. The path part: the content's path, or the local path it asks for.
    ZarvoString pathPart;
    if (!fileLike) {
        pathPart = url.path;
        if (request.localPath != nullptr) {
            UrlResolution local;
            local.set(request.localPath);
            const char* localText = local.path.text();
            if (!isFolderPrefix(localText, pathPart.text()))
                return false;
            pathPart.assign(localText);
        }
    } else {
        ZarvoString rest;
        fileUrlRest(url.url.text(), rest);
        pathPart = rest;
        if (request.localPath != nullptr) {
            if (isFolderPrefix(request.localPath, rest.text()))
                pathPart.assign(request.localPath);
            else if (!isFolderPrefix(request.localPath, url.url.text()))
                return false;
        }
    }
    appendSharedObjectPath(out.filePath, pathPart.text());
    appendSharedObjectPath(out.key, request.remoteUri != nullptr ? remote.path.text() : pathPart.text());

    // 7. The file's own name; a remote object's file lies under its URI's
    // path.
    if (request.remoteUri != nullptr)
        appendSharedObjectPath(out.filePath, remote.path.text());
    const char* extension = request.remoteUri != nullptr
                                ? (request.secure ? kSecureRemoteExtension : kRemoteExtension)
                                : (request.secure ? kSecureExtension : kLocalExtension);
    ZarvoString fileName(escapedName.text());
    fileName.append(extension);
    appendSharedObjectPath(out.filePath, fileName.c_str());

    // 8. No step may climb out of the store.
    if (hasPathTraversal(out.filePath.text(), true))
        return false;

    // 9. The unshortened forms.
    ZarvoString fullPath = out.filePath;
    out.unescapedOldLocationFile = oldRoot;
    appendSharedObjectPath(out.unescapedOldLocationFile, out.filePath.text());
    if (!request.needRoots)
        return true;

    // 10 to 12. Escaped and broken up, under the roots.
    ZarvoString domainFolder = out.domainFolder;
    ZarvoString filePath = out.filePath;
    escapeHighBytes(domainFolder);
    escapeHighBytes(filePath);
    breakLongComponents(domainFolder);
    breakLongComponents(filePath);
    out.oldDomainFolder = oldRoot;
    appendSharedObjectPath(out.oldDomainFolder, domainFolder.text());
    out.domainFolder = newRoot;
    appendSharedObjectPath(out.domainFolder, domainFolder.text());
    out.oldLocationFile = oldRoot;
    appendSharedObjectPath(out.oldLocationFile, filePath.text());
    out.filePath = newRoot;
    appendSharedObjectPath(out.filePath, filePath.text());

    // 13. The file that exists already; long paths live under a hash folder.
    CTFileManager& files = list.fileManagerFor(application);
    if (out.filePath.length() <= kLongPathLimit) {
        if (files.exists(ZarvoFileString(out.filePath.c_str())) != 0)
            out.existingFile = out.filePath;
        else if (files.exists(ZarvoFileString(out.oldLocationFile.c_str())) != 0)
            out.existingFile = out.oldLocationFile;
        else
            out.existingFile.assign("");
        return true;
    }
    out.fullPath = fullPath;
    ZarvoString hash;
    hashLongPath(fullPath.text(), hash);
    ZarvoString hashFolder = out.domainFolder;
    appendSharedObjectPath(hashFolder, hash.c_str());
    int64_t largest = 0;
    ZarvoString found;
    if (findLongPathFile(files, hashFolder.c_str(), extension, fullPath.text(), found, &largest)) {
        // The file found is the object's: it is written where it was read,
        // so a later creation never finds an older copy instead.
        out.existingFile = found;
        out.filePath = found;
        return true;
    }
    if (out.oldLocationFile.length() > kLongPathLimit) {
        ZarvoString oldHashFolder = out.oldDomainFolder;
        appendSharedObjectPath(oldHashFolder, hash.c_str());
        int64_t oldLargest = 0;
        if (findLongPathFile(files, oldHashFolder.c_str(), extension, fullPath.text(), found, &oldLargest))
            out.existingFile = found;
    } else if (files.exists(ZarvoFileString(out.oldLocationFile.c_str())) != 0) {
        out.existingFile = out.oldLocationFile;
    }
    out.filePath = hashFolder;
    ZarvoString counterName("");
    appendHex8(counterName, uint32_t(largest + 1));
    counterName.append(extension);
    appendSharedObjectPath(out.filePath, counterName.c_str());
    if (out.existingFile.length() == 0 && files.exists(ZarvoFileString(out.filePath.c_str())) != 0)
        out.existingFile = out.filePath;
    return true;
}
