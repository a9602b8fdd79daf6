// PolicyFile: one cross-domain policy file the player knows of: where it
// is, how far its fetch got, the checks waiting for it and the rules its
// document granted. Its manager makes, fetches, judges and deletes it.
//
// A collector root (allocate it with new): it keeps its host's domain alive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "memory/GCRoot.h"
#include "net/socket/SocketAddress.h"

class CorePlayer;
class PolicyFileManager;
class PolicyFetch;
class SandboxDomain;
class UrlAccessCheck;

// A range of ports a socket rule grants.
struct PolicyPortRange {
    bool all = false;
    int32_t low = 0;
    int32_t high = 0;
};

// One allow-access-from or allow-http-request-headers-from element.
struct PolicyRule {
    // "*", a host pattern as written, or an IP address in canonical text.
    std::string domain;
    // The rule also grants requesters that are not secure (http content).
    bool insecureAllowed = true;
    // Header rules: names, an entry ending in "*" a prefix.
    std::vector<std::string> headers;
    // Socket files only.
    std::vector<PolicyPortRange> ports;
};

class PolicyFile : public TXgc::GCRoot {
public:
    enum State : int32_t {
        kNew = 0,
        kLoading = 1,   // or waiting for its master
        kNotFound = 2,  // retried later
        kRefused = 3,
        kSuperseded = 4,  // an identical file exists
        kLoaded = 5,      // released at the next poll
        kValid = 6,
    };
    enum RuleKind : int32_t { kAccessRules = 0, kHeaderRules = 1 };

    PolicyFile(PolicyFileManager* manager, CorePlayer* player, SandboxDomain* domain, bool isExplicit);
    // Clears the domain's master reference when it is this file and
    // deletes the checks still waiting (never completing them).
    ~PolicyFile() override;

    // Sets the URL: whether it is its host's master file, and the directory
    // it governs.
    void setUrl(const char* url);
    // Whether the URL lies in the directory the file governs.
    bool coversUrl(const char* url) const;
    // 1 http, 2 https, 3 ftp, 4 socket, else 0 (by the final URL).
    int32_t protocol() const;
    bool isPending() const { return state == kNew || state == kLoading || state == kLoaded; }

    // Whether a rule of `kind` grants the requester key (its exact domain,
    // or "*" for a localWithNetwork requester); port 0 for none.
    bool grants(RuleKind kind, const char* key, bool insecure, const std::vector<std::string>& headerNames,
                int32_t port) const;
    void clearRules();

    // Appends a check to the waiting list; takeWaiting empties the list.
    void addWaiting(UrlAccessCheck* check);
    UrlAccessCheck* takeWaiting();
    bool hasWaiting() const { return m_waitingHead != nullptr; }
    // The first waiting check (the rest follow through nextPending).
    UrlAccessCheck* firstWaiting() const { return m_waitingHead; }

    PolicyFileManager* manager() const { return m_manager; }
    CorePlayer* player() const { return m_player; }
    SandboxDomain* domain() const { return m_domain; }

    std::string directory;
    std::string url;
    std::string finalUrl;
    std::string contentType;
    bool isExplicit = false;
    bool isSocket = false;
    bool isMaster = false;
    // The port the file was served from (the URL's port).
    int32_t servedPort = 80;

    // ---- Socket files ----
    enum FetchError : int32_t { kFetchOk = 0, kFetchTooBig = 1, kFetchNotPolicy = 2 };
    std::string host;
    // The address the fetch reached, with the file's port; invalid until
    // then (the file then speaks for every address of its host).
    SocketAddress addresses;
    // The fetch under way (not owned: the endpoint registry deletes a
    // fetch in the clear, the manager one over TLS).
    PolicyFetch* connection = nullptr;
    int32_t fetchError = kFetchOk;
    // Fetches not named by Security.loadPolicyFile are given up after 3 s.
    bool appliesTimeout = false;
    bool timedOut = false;
    int32_t fetchStart = 0;
    State state = kNew;
    int32_t failedAt = 0;
    std::vector<PolicyRule> accessRules;
    std::vector<PolicyRule> headerRules;
    // Non-master files waiting for this master file's meta-policy.
    std::vector<PolicyFile*> dependents;
    PolicyFile* next = nullptr;

private:
    PolicyFileManager* m_manager;
    CorePlayer* m_player;
    SandboxDomain* m_domain;
    UrlAccessCheck* m_waitingHead = nullptr;
    UrlAccessCheck* m_waitingTail = nullptr;
};
