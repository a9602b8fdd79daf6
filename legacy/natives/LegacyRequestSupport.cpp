#include "legacy/natives/LegacyRequestSupport.h"

#include <strings.h>

#include <cstring>

#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"

namespace {

// Script may read and rewrite these members; they are left out of
// enumeration.
constexpr uint32_t kLoadProgressMemberFlags = 3;

}  // namespace

std::string eightBitText(CorePlayer* player, ScriptAtom value) {
    char* text = player->atomToCString(value);
    std::string result = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return result;
}

bool isAsFunctionUrl(const char* url) {
    static constexpr const char kPrefix[] = "asfunction:";
    return url != nullptr && strncasecmp(url, kPrefix, sizeof kPrefix - 1) == 0;
}

void resetLoadProgressMembers(CorePlayer* player, ScriptObject* target) {
    const int version = player->getContentVersion();
    ScriptAtom value;
    value.setBool(false);
    target->setMember(player->cStringToStringAtom("loaded", version), value, kLoadProgressMemberFlags);
    value.setInt(player, 0);
    target->setMember(player->cStringToStringAtom("_bytesLoaded", version), value, kLoadProgressMemberFlags);
    target->setMember(player->cStringToStringAtom("_bytesTotal", version), ScriptAtom::undefined(),
                      kLoadProgressMemberFlags);
}

LegacyRequestCheck::LegacyRequestCheck(CorePlayer* player, URLRequest* request, Completion completion)
    : UrlAccessCheck(player, request->context, request->url, completion, nullptr), m_request(request) {}

LegacyRequestCheck::~LegacyRequestCheck() {
    delete m_request;
}

URLRequest* LegacyRequestCheck::takeRequest() {
    URLRequest* request = m_request;
    m_request = nullptr;
    return request;
}

void LegacyRequestCheck::start(CorePlayer* player, URLRequest* request, Completion completion,
                               std::vector<std::string> headerNames) {
    auto* check = new LegacyRequestCheck(player, request, completion);
    if (!headerNames.empty()) {
        check->needsHeaderAccess = true;
        check->headerNames = std::move(headerNames);
    }
    player->checkUrlStreamSecurity(check);
}

void queueRequestWhenAllowed(UrlAccessCheck& check, int32_t verdict) {
    URLRequest* request = LegacyRequestCheck::takeRequestOf(check);
    if (verdict == 1)
        check.player()->addURLRequest(request);
    else
        delete request;
}
