// UrlResolution: the URL record of the whole engine. Every URL that is
// loaded, checked or stored keeps its text here together with the parts the
// rest of the engine asks for (kind, host, port, path). A value type: copied
// by assign, never shared.
#pragma once

#include <cstdint>

#include "player/util/ZarvoString.h"

// The scheme classes; prefixes compare without regard to ASCII case.
enum UrlKind : int32_t {
    kUrlHttp = 0,         // "http://", "https://"
    kUrlFtp = 1,          // "ftp://"
    kUrlLocalFile = 2,    // "file://", and text with no recognised scheme
    kUrlRtmp = 3,         // "rtmp://", "rtmpt://", "rtmps://", "rtmfp://"
    kUrlNetworkFile = 4,  // //host/... where the host is not a private address
    kUrlApp = 5,          // "app:/"
    kUrlAppStorage = 6,   // "app-storage:/"
    kUrlAd = 7,           // "ad://"
};

class UrlResolution {
public:
    UrlResolution() { clear(); }
    UrlResolution(const UrlResolution& other) { assign(other); }
    UrlResolution& operator=(const UrlResolution& other) {
        assign(other);
        return *this;
    }

    // Four empty strings, port and explicit port 80, kind 2.
    void clear();
    void assign(const UrlResolution& other);

    // The text, resolved against the base when resolveMode is 1 (in folder
    // mode when the base resolvesAgainstDirectory), its numeric host made
    // canonical, then parsed. Without a resolution the kind is the base's
    // until a scheme says otherwise. A resolution that gives no absolute URL
    // (no scheme) is refused: false, and the record stays cleared.
    bool set(const char* text, const UrlResolution* base = nullptr, int resolveMode = 0);
    // The file URL of a local path (convertPathToUrl), parsed.
    void setFromPath(const char* path, int encodingMode, bool keepQueryCharacters);
    // Fills every field from `url`.
    void parse();

    bool resolvesAgainstDirectory() const;
    // The domain host for http and ftp URLs, the host otherwise.
    const ZarvoString& getHostForDomain() const;
    // For kind 0 only: the record of "scheme://authority/".
    bool getSchemeAndHost(UrlResolution& out) const;

    // In place between the system code page and UTF-8; a string whose
    // conversion fails stays. `converted` is set when `record` is and any
    // string changed.
    void convertToUTF8(bool record);
    void convertToSystemEncoding(bool record);

    ZarvoString url;
    ZarvoString host;
    ZarvoString domainHost;
    ZarvoString path;
    int32_t port = 80;
    int32_t explicitPort = 80;
    UrlKind kind = kUrlLocalFile;
    bool converted = false;

private:
    void parseFilePath(const char* text);
    // Kinds 0 and 1: the domain host and explicit port of the authority.
    void parseDomainHostOf(const char* authority);
    // Sets host and port from the authority; answers where it ends.
    const char* parseHost(const char* authority);
    void detectNetworkFile();
    void convertStrings(bool toUtf8, bool record);
};

// ---- Text functions (8-bit text) ----

// The text starts with a scheme: letters, digits, "+", "-" or "." after a
// first letter, then ":".
bool hasUrlScheme(const char* text);

// A path (POSIX, drive letter or UNC) as a "file://" URL; URLs of the known
// schemes stay as they are. encodingMode 1: UTF-8 sequences are copied whole.
void convertPathToUrl(const char* text, ZarvoString& out, int encodingMode, bool keepQueryCharacters);
// The relative text resolved against the base; in folder mode the base's last
// segment is dropped first and leading "../" steps climb (never above the
// host). Absolute texts come back unchanged.
void resolveRelativeUrl(const char* base, const char* relative, bool directoryMode, ZarvoString& out);
// The authority's host and port after any user information: the host up to
// "/" or ":" (a bracketed host to its "]"), the port's digits after ":" (0
// without digits, -1 without ":").
void parseDomainHost(const char* authority, ZarvoString& host, int32_t* port);
// Blanks trimmed from both ends, every inner space written "%20".
void escapeUrlForRequest(const char* text, ZarvoString& out);
// Removes parent steps ("..", also written %2e) from the path of a URL with
// "://"; false (output empty) without "://" or when a step would climb above
// the host.
bool removeDotDotSegments(const char* url, ZarvoString& out);
// %2e becomes "." and %2f "/" (either case); everything else is copied.
void decodeDotAndSlashEscapes(const char* text, ZarvoString& out);
// Whether the path climbs above its start with ".." steps (also escaped and
// overlong forms); in strict mode any parent step counts, and "?" ends the
// walk.
bool hasPathTraversal(const char* path, bool strict);
// An http URL on port 80 (https on 443) written without its port.
void stripDefaultPort(const char* url, ZarvoString& out);
bool hasNonAsciiBeforeQuery(const char* text);
// The URL without query and fragment, its scheme part lower-cased and runs
// of separators in the rest reduced to one. False for a null URL.
bool canonicalizeUrlForCompare(const char* url, ZarvoString& out);
