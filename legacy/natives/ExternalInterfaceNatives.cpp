// Class 14: the legacy object model's ExternalInterface helpers over the
// player's host of the scripting container (extensions/
// ExternalInterfaceHost.h): the page functions, evaluations and call-outs
// behind the plain access test (a refused caller gets null, never an
// error), the container's id and kind, and the texts of the XML value
// format. Callbacks registered from legacy timelines are not built yet.
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>

#include "extensions/ExternalInterfaceHost.h"
#include "legacy/natives/LegacyRequestSupport.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace ExternalInterfaceNatives {

namespace {

enum Method : intptr_t {
    kInitJS = 0,
    kObjectID = 1,
    kAddCallback = 2,
    kEvalJS = 3,
    kCallOut = 4,
    kEscapeXML = 5,
    kUnescapeXML = 6,
    kQuoteJS = 7,
    kActiveX = 8,
    kAvailable = 100,
};

// One pass: each character replaced by its entity.
std::string escapedXmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c; break;
        }
    }
    return out;
}

// The five entities back; any other ampersand stays.
std::string unescapedXmlText(const std::string& text) {
    static constexpr std::pair<const char*, char> kEntities[] = {
        {"&quot;", '"'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string out;
    for (size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : kEntities) {
            if (text.compare(at, std::char_traits<char>::length(entity), entity) == 0) {
                out += character;
                at += std::char_traits<char>::length(entity);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[at++];
    }
    return out;
}

// Line feeds, carriage returns and double quotes escaped; backslashes stay
// as they are.
std::string quotedJsText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            default: out += c; break;
        }
    }
    return out;
}

void setAnswer(NativeCallInfo* call, const std::optional<std::string>& answer) {
    if (answer)
        call->result.setCString(call->player, answer->c_str(), contentVersion(call));
    else
        call->result.setNull();
}

void reportAddCallbackNotBuilt() {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        std::fprintf(stderr, "not built yet: legacy ExternalInterface.addCallback (class 14, method 2)\n");
        std::fflush(stderr);
    }
}

}  // namespace

void dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    ExternalInterfaceHost* host = player->externalInterfaceHost();
    SecurityContext* caller = player->currentSecurityContext();
    ExternalInterfaceHost::PlainAccessCheck check;
    switch (call->methodIndex) {
        case kInitJS:
            host->initJS(caller, check);
            break;
        case kObjectID:
            call->result.setNull();
            break;
        case kAddCallback:
            reportAddCallbackNotBuilt();
            break;
        case kEvalJS:
            if (hasArguments(call, 1))
                setAnswer(call, host->evalJS(caller, eightBitText(player, call->argv[0]).c_str(), check));
            break;
        case kCallOut:
            if (hasArguments(call, 1))
                setAnswer(call, host->callOut(caller, eightBitText(player, call->argv[0]).c_str()));
            break;
        case kEscapeXML:
        case kUnescapeXML:
        case kQuoteJS:
            if (hasArguments(call, 1)) {
                const std::string text = eightBitText(player, call->argv[0]);
                const std::string out = call->methodIndex == kEscapeXML     ? escapedXmlText(text)
                                        : call->methodIndex == kUnescapeXML ? unescapedXmlText(text)
                                                                            : quotedJsText(text);
                call->result.setCString(player, out.c_str(), contentVersion(call));
            }
            break;
        case kActiveX:
            call->result.setBool(host->activeX());
            break;
        case kAvailable:
            call->result.setBool(host->available());
            break;
        default:
            break;
    }
}

}  // namespace ExternalInterfaceNatives
