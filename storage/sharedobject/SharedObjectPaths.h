// Where a local shared object's file lies: its lookup key and file paths,
// built from the content's URL, the local path the content asks for and the
// object's name; and the text rules they are built with (name checks,
// escaping, long components, long paths).
#pragma once

#include <cstdint>

#include "player/util/ZarvoString.h"

class SharedObjectList;

// What the paths are built from.
struct SharedObjectPathRequest {
    // The URL of the content (its security context's), and whether that
    // context is the application's own.
    const char* contentUrl = "";
    bool applicationContext = false;
    bool localWithNetwork = false;
    // An explicit URL (delete all, disk usage) instead of the content's.
    const char* explicitUrl = nullptr;
    const char* localPath = nullptr;
    // A remote object's URI ("rtmp" kind): its path names the key and the
    // file's folder.
    const char* remoteUri = nullptr;
    const char* name = nullptr;
    // Find the roots and the existing file (creation); else only the key.
    bool needRoots = false;
    bool secure = false;
};

struct SharedObjectPaths {
    ZarvoString key;
    // The unshortened relative file path, when the path was shortened.
    ZarvoString fullPath;
    ZarvoString oldLocationFile;
    ZarvoString filePath;
    ZarvoString existingFile;
    ZarvoString oldDomainFolder;
    ZarvoString domainFolder;
    // The old-location file before escaping (migration).
    ZarvoString unescapedOldLocationFile;
};

// False when the request cannot name a file: a bad name or URL, a local path
// that is no prefix of the URL's, a path that climbs, no store root, a
// remote URI that is no valid remote URI.
bool buildSharedObjectPaths(SharedObjectList& list, const SharedObjectPathRequest& request,
                            SharedObjectPaths& out);

// An "rtmp"-kind URI whose path, after its first character, passes the
// name check.
bool isValidRemoteUri(const char* uri);
// Non-empty; after a leading bracketed IPv6 literal no control byte, none of
// ~ & \ ; : " ' , < > ? # and no space; no "//" and no "../" step.
bool isValidSharedObjectName(const char* name);
// ":" of a leading IPv6 literal become "_", leading "./" and "/" go, and a
// name that still holds "/" gets "#" in front.
void escapeSharedObjectName(const char* name, ZarvoString& out);
// In every component that is not made only of such bytes, each byte of 0x80
// or above becomes its high hex digit, "#" and its low hex digit.
void escapeHighBytes(ZarvoString& path);
// Cuts components longer than 31 characters, from the right, with "#/".
void breakLongComponents(ZarvoString& path);
// "##" and the 16 hex digits that name the folder of a shortened path.
void hashLongPath(const char* fullPath, ZarvoString& out);
// A "/" unless the left side ends with one (an empty left side gets it
// too), and up to two leading "/" of the right side dropped.
void appendSharedObjectPath(ZarvoString& left, const char* right);
