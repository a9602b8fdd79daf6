// PolicyFileManager: the cross-domain policy files of a player's requests.
// Content may read data from, or send headers to, a host other than its own
// only when that host publishes a policy file that grants it. The manager
// keeps every policy file the player knows of, fetches them through the
// player's URL loads, applies the meta-policy a host's master file or its
// response headers set, and decides each pending check by walking the
// loaded files; a check that needs a file not loaded yet waits on it.
//
// Socket targets are decided by socket policy files, fetched from the
// host's policy servers in the clear ("xmlsocket://") or over TLS
// ("tlssocket://"). Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CorePlayer;
class HttpHeaders;
class PolicyFile;
class SandboxDomain;
class SecurePolicySocketConnection;
class SecurityContext;
class UrlAccessCheck;
struct PolicyPortRange;

class PolicyFileManager {
public:
    // Log levels.
    enum Level : int32_t { kInfo = 0, kWarning = 2, kError = 3 };

    explicit PolicyFileManager(CorePlayer* owner);
    ~PolicyFileManager();
    PolicyFileManager(const PolicyFileManager&) = delete;
    PolicyFileManager& operator=(const PolicyFileManager&) = delete;

    CorePlayer* owner() const { return m_owner; }

    // Security.loadPolicyFile: "xmlsocket://host:port" or
    // "tlssocket://host:port" announces a socket location; anything else
    // adds an HTTP file.
    void loadPolicyFile(const char* urlText, SecurityContext* requester);
    // Decides the check (completing it) or keeps it waiting on a file.
    void checkAccess(UrlAccessCheck* check);
    // Every frame step: starts fetches and releases checks of loaded files.
    void poll();
    // The fetch of a policy file ended. `headers` is null when the response
    // had none.
    void onHttpPolicyLoaded(const char* requestedUrl, const char* finalUrl, bool success, const char* body,
                            const HttpHeaders* headers);
    // Deletes every file and location (player stop and destruction).
    void clear();
    // The socket policy connection of the file reached its server, or ended
    // (with the reply's text when it succeeded).
    void onSocketConnected(PolicyFile* file);
    void onSocketPolicyLoaded(PolicyFile* file, bool success, const char* text);

    // The port of a host's master socket policy file: 843 unless a test
    // moves it.
    int32_t masterSocketPort() const { return m_masterSocketPort; }
    void setMasterSocketPort(int32_t port) { m_masterSocketPort = port; }
    static constexpr int32_t kDefaultMasterSocketPort = 843;
    static constexpr int32_t kMaxSocketFetches = 2;
    static constexpr int32_t kSocketFetchTimeoutMs = 3000;

    // One policy log line: the prefix of the level and the message id's
    // identifier with the texts. It is kept here and goes on to the
    // player's policy log (the file when "PolicyFileLog" is set).
    void log(Level level, int32_t id, std::initializer_list<const char*> texts = {});
    // The newest log lines (at most kKeptLogLines).
    const std::vector<std::string>& logLines() const { return m_logLines; }
    static constexpr size_t kKeptLogLines = 64;

    // ---- The document (the parser and the rules) ----
    // True when the document was accepted; the file's rule lists are
    // filled, or emptied on failure.
    bool parse(PolicyFile* file, const char* text);
    // For a socket reply still arriving: false only when its first element
    // is not "cross-domain-policy".
    bool looksLikePolicyDocument(PolicyFile* file, const char* text);
    bool addAllowRule(PolicyFile* file, int32_t kind, const char* domain, const char* secure,
                      const char* headers, const char* toPorts);
    void applyMetaPolicyElement(PolicyFile* file, const char* value);
    void applyMetaPolicyHeader(PolicyFile* file, const char* value, bool* noneThisResponse);

    // ---- URL forms ----
    // kind 0: scheme, host and port followed by "/crossdomain.xml"; kind 2:
    // the URL itself.
    static std::string policyUrlFor(const char* url, int32_t kind);
    // The directory a file of the URL governs, ending in "/".
    static std::string directoryOf(const char* url);

    // The files, newest first.
    PolicyFile* firstFile() const { return m_files; }

private:
    // No policy file grants the test: it is denied, or decided by
    // CorePlayer::decideLegacyDomainMatch when its domain mode is non-exact.
    void denyUnlessLegacyMatch(UrlAccessCheck* check);
    // No file granted the check yet: a synchronous check is answered now
    // (refused, or its cell marked unanswered), another waits for a file still
    // loading. False when the caller must go on and load a file.
    bool waitOrAnswerNow(UrlAccessCheck* check, PolicyFile* pending, bool sawDefault);

    struct SocketLocation {
        std::string url;
        std::string host;
        int32_t port;
    };

    // A new HTTP file for the URL at the front of the list; null when the
    // URL has no policy domain or the player is shutting down.
    PolicyFile* addHttpFile(const char* url, bool isExplicit);
    // A new socket file at the front of the list; null as for HTTP files.
    PolicyFile* addSocketFile(bool tls, const std::string& host, int32_t port, bool isExplicit);
    // The host's master file for the check's address (files that reached
    // another address of the host are not it).
    PolicyFile* masterSocketFile(bool tls, const std::string& host, const UrlAccessCheck& check);
    void addAnnouncedSocketFiles(const std::string& host, SandboxDomain* domain);
    void checkSocketAccess(UrlAccessCheck* check, bool tls, const std::string& host, int32_t port,
                           const std::string& key, bool insecure, bool firstPass);
    // A connect retried by host name asks its host's failed socket files
    // again, rather than waiting out their 10 s.
    void purgeFailedSocketFiles(const std::string& host);
    void startSocketFetch(PolicyFile* file);
    // A socket check no policy file decided: 0 when it is refused (it is
    // completed then by the caller's log line); never left waiting.
    bool checkSocketWithoutPolicy(UrlAccessCheck* check, const std::string& host, const std::string& key);
    PolicyFile* findFile(const char* url) const;
    void startFetch(PolicyFile* file);
    void releaseWaiting(PolicyFile* file);
    void purgeFailed();
    void applyMetaPolicy(PolicyFile* file);
    void removeFile(PolicyFile* file);
    bool isIdle() const;

    CorePlayer* m_owner;
    PolicyFile* m_files = nullptr;
    std::vector<SocketLocation> m_socketLocations;
    bool m_noHeadersWarned = false;
    int32_t m_activeSocketFetches = 0;
    // Counts removed files: a walk of the list that released checks starts
    // over when it changed (a released check may remove the next file).
    uint32_t m_removals = 0;
    int32_t m_masterSocketPort = kDefaultMasterSocketPort;
    std::vector<std::string> m_logLines;
    // The fetches over TLS, polled with the files; a finished one is
    // deleted after the poll that saw it finish.
    std::vector<std::unique_ptr<SecurePolicySocketConnection>> m_secureFetches;
};

// ---- The document's value forms ----
bool isValidHostPattern(const char* text);
// A comma-separated list of names (each may end in "*"), or "*"; false when
// invalid.
bool parseHeaderList(const char* text, std::vector<std::string>& out);
// A socket rule's "to-ports": "*", or ports and low-high ranges joined by
// commas. A file served from port 1024 or above grants no lower port: a
// range reaching across 1024 starts there, one below it is dropped (warning
// 85). False for a missing or malformed value, or when nothing is left.
bool parsePortRanges(PolicyFile* file, const char* text, std::vector<PolicyPortRange>& out);
