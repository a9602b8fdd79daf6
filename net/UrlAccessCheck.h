// UrlAccessCheck: one pending security check of a URL request, carried
// until its verdict is known. The player's URL stream security check decides
// it at once or hands it to the policy-file manager, which may keep it
// waiting on a policy file that is still loading; either way it ends with
// complete(), which calls the completion and deletes the record.
//
// A collector root (allocate it with new): the requester and the owner stay
// alive while the check waits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "memory/GCRoot.h"
#include "net/socket/SocketAddress.h"

class CorePlayer;
class SecurityContext;

class UrlAccessCheck : public TXgc::GCRoot {
public:
    // verdict: 1 allowed, 0 denied. Not called while the player closes.
    using Completion = void (*)(UrlAccessCheck& check, int32_t verdict);

    // A check of `targetUrl` for `requester`. `owner` is whatever the
    // completion needs (a collected object is kept alive by the record).
    UrlAccessCheck(CorePlayer* player, SecurityContext* requester, const char* targetUrl,
                   Completion completion, void* owner);
    // A record deleted undecided (its policy file went first) clears its
    // holder's field, so that no owner keeps it.
    ~UrlAccessCheck() override;

    // Calls the completion (unless the player is closing), then deletes the
    // record: the caller must not touch it afterwards.
    void complete(int32_t verdict);

    CorePlayer* player() const { return m_player; }
    SecurityContext* requester() const { return m_requester; }
    void* owner() const { return m_owner; }
    // The owner went away before the verdict: the completion then sees a
    // null owner.
    void forgetOwner() {
        m_owner = nullptr;
        m_holder = nullptr;
    }
    // The owner's field that holds the record while it waits: cleared when
    // the record completes or goes.
    void setHolder(UrlAccessCheck** holder) { m_holder = holder; }

    // Normalized (an explicit default port removed).
    const std::string& requesterUrl() const { return m_requesterUrl; }
    const std::string& requesterTopUrl() const { return m_requesterTopUrl; }
    const std::string& targetUrl() const { return m_targetUrl; }
    void setTargetUrl(const char* url);
    // The target as messages show it.
    const std::string& targetText() const { return m_targetText; }

    // 1 a data or media request, 2 a socket.
    int32_t requestKind = 1;
    // 1 exact, 2 non-exact, 0 no domain test.
    int32_t domainMode = 1;
    bool needsDataAccess = true;
    bool needsHeaderAccess = false;
    std::vector<std::string> headerNames;
    // Reasons are logged on the first pass only.
    bool firstPass = true;
    bool quiet = false;
    // A synchronous check writes 3 into the cell when no policy file has
    // answered yet, and is then deleted by whoever made it.
    bool isSynchronous = false;
    int32_t* resultCell = nullptr;

    // A socket check's target address with the check's port, once known:
    // where it came from is addressState (0 not known, 1 set by the socket
    // layer, 2 copied from the target host's domain, 3 from the policy
    // connection that reached the host).
    enum AddressState : int32_t { kNoAddress = 0, kAddressFromSocket = 1, kAddressFromDomain = 2,
                                  kAddressFromPolicyConnection = 3 };
    int32_t addressState = kNoAddress;
    SocketAddress targetAddress;
    int32_t targetPort = -1;
    // The next check waiting on the same policy file.
    UrlAccessCheck* nextPending = nullptr;

private:
    CorePlayer* m_player;
    SecurityContext* m_requester;
    Completion m_completion;
    void* m_owner;
    UrlAccessCheck** m_holder = nullptr;
    std::string m_requesterUrl;
    std::string m_requesterTopUrl;
    std::string m_targetUrl;
    std::string m_targetText;
};
