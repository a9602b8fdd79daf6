// What the legacy loading natives (classes 301, 112, 15, the sound-file
// loader) share: the text of a value as a request takes it, the refusal of
// "asfunction:" URLs, and a security check that owns the request it
// decides on until its completion takes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "legacy/ScriptAtom.h"
#include "net/UrlAccessCheck.h"

class CorePlayer;
class ScriptObject;
class URLRequest;

// The 8-bit text of a value (CorePlayer::atomToCString).
std::string eightBitText(CorePlayer* player, ScriptAtom value);

// "asfunction:" in any ASCII case: such a URL is never requested.
bool isAsFunctionUrl(const char* url);

// Sets "loaded" (false), "_bytesLoaded" (0) and "_bytesTotal" (undefined)
// on the object a load fills, each with member flags 3.
void resetLoadProgressMembers(CorePlayer* player, ScriptObject* target);

// A check of a request's URL that holds the request: a check deleted
// without its completion (the player closing) deletes the request too.
class LegacyRequestCheck final : public UrlAccessCheck {
public:
    // Checks the request's URL for the request's security context, asking
    // the target to accept `headerNames` when there are any, and hands it
    // to CorePlayer::checkUrlStreamSecurity; the completion runs now or
    // later.
    static void start(CorePlayer* player, URLRequest* request, Completion completion,
                      std::vector<std::string> headerNames);
    ~LegacyRequestCheck() override;

    // The request, now the caller's.
    URLRequest* takeRequest();
    // The request of the check a completion received.
    static URLRequest* takeRequestOf(UrlAccessCheck& check) {
        return static_cast<LegacyRequestCheck&>(check).takeRequest();
    }

private:
    LegacyRequestCheck(CorePlayer* player, URLRequest* request, Completion completion);
    URLRequest* m_request;
};

// The completion that queues an allowed request (a refused one goes).
void queueRequestWhenAllowed(UrlAccessCheck& check, int32_t verdict);
