// The rules every URL passes before the player loads it, navigates to it or
// fetches from it: pseudo-schemes and schemes per sandbox, allowNetworking,
// blocked ports, script URLs, multipart uploads; and the debugger notices of
// a denial.
#include <dirent.h>
#include <strings.h>

#include <cstring>

#include "diagnostics/PlayerDebugger.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/ScriptScheme.h"
#include "net/url/UrlResolution.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"

namespace {

bool startsWithNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

bool isSchemeChar(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// A mounted volume's name starts the text: such a "scheme" is a path.
bool startsWithMountedVolume(const char* url) {
    DIR* volumes = opendir("/Volumes/");
    if (volumes == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(volumes)) {
        if (entry->d_name[0] != '.' && startsWithNoCase(url, entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(volumes);
    return found;
}

// False when the text has a scheme that holds other characters than
// letters, digits and "-" (and names no mounted volume).
bool hasWellFormedScheme(const char* url) {
    bool irregular = false;
    for (const char* p = url; *p != 0; p++) {
        const uint8_t c = uint8_t(*p);
        if (c == ' ' || c == '#' || c == '/' || c == ';' || c == '=' || c == '?')
            return true;
        if (c == ':')
            return !irregular || startsWithMountedVolume(url);
        if (!isSchemeChar(c))
            irregular = true;
    }
    return true;
}

// Schemes of old protocols that local-with-file content may not use.
bool isBlockedLegacyScheme(const char* url) {
    static const char* const kSchemes[] = {"telnet:", "news:", "gopher:", "imap:", "nntp:", "snews:",
                                           "wais:",   "pop3:", "rtsp:",   "rlogin:", "mms:", "view-source:"};
    for (const char* scheme : kSchemes) {
        if (startsWithNoCase(url, scheme))
            return true;
    }
    return false;
}

// The ports of other services that no request may reach; ftp URLs may use
// 20 and 21.
bool isBlockedPort(int32_t port, bool ftp) {
    switch (port) {
        case 20:
        case 21:
            return !ftp;
        case 1: case 7: case 9: case 11: case 13: case 15: case 17: case 19: case 22: case 23:
        case 25: case 37: case 42: case 43: case 53: case 77: case 79: case 87: case 95: case 101:
        case 102: case 103: case 104: case 109: case 110: case 111: case 113: case 115: case 117:
        case 119: case 123: case 135: case 139: case 143: case 179: case 389: case 465: case 512:
        case 513: case 514: case 515: case 526: case 530: case 531: case 532: case 540: case 556:
        case 563: case 587: case 601: case 636: case 993: case 995: case 2049: case 4045: case 6000:
            return true;
        default:
            return false;
    }
}

// The navigable prefixes by sandbox type, not user-initiated then
// user-initiated; null ends a row.
constexpr int kNavigableColumns = 5;
const char* const kNavigablePrefixes[6][2][kNavigableColumns] = {
    {{nullptr}, {"http:/", "https:/", "mailto:", nullptr}},
    {{nullptr}, {"file:/", "mailto:", nullptr}},
    {{nullptr}, {"http:/", "https:/", "file:", "mailto:", nullptr}},
    {{nullptr}, {"http:/", "https:/", "file:/", "mailto:", nullptr}},
    {{"*", nullptr}, {"*", nullptr}},
    {{"*", nullptr}, {"*", nullptr}},
};

// The console texts by notice id: this build's table holds the names.
const char* consoleNoticeName(int32_t notice) {
    switch (notice) {
        case 2:
            return "IDS_CONSOLE_SANDBOX";
        case 3:
            return "IDS_CONSOLE_NOT_PERMITTED";
        case 6:
            return "IDS_CONSOLE_URL_HALTED";
        case 50:
            return "IDS_CONSOLE_LOCAL_OUTBOUND";
        case 51:
            return "IDS_CONSOLE_LOCAL_INBOUND";
        case 53:
            return "IDS_CONSOLE_WINDOW_HALTED";
        case 95:
            return "IDS_CONSOLE_QUESTIONABLE_SCRIPTING";
        default:
            return nullptr;
    }
}

}  // namespace

bool CorePlayer::isNetworkScheme(const char* url) {
    if (url == nullptr)
        return false;
    for (const char* scheme : {"http://", "https://", "ftp://", "rtmp://"}) {
        if (startsWithNoCase(url, scheme))
            return true;
    }
    return false;
}

bool CorePlayer::isScriptScheme(const char* url) {
    return ::isScriptScheme(url);
}

bool CorePlayer::isSelfTarget(const char* windowName) {
    if (windowName == nullptr)
        return false;
    for (const char* name : {"", "_self", "_parent", "_top"}) {
        if (strcmp(windowName, name) == 0)
            return true;
    }
    return false;
}

bool CorePlayer::isNavigableScheme(const char* url, SecurityContext* context, bool userInitiated) {
    if (context == nullptr)
        return false;
    const int32_t type = context->getSandboxType();
    if (type < 0 || type > SecurityContext::kApplication)
        return false;
    const UrlResolution resolved = resolveURLWithOverride(url, context);
    const char* text = resolved.url.c_str() != nullptr ? resolved.url.c_str() : "";
    const char* const* row = kNavigablePrefixes[type][userInitiated || m_userEventActive ? 1 : 0];
    for (int i = 0; i < kNavigableColumns && row[i] != nullptr; i++) {
        if (strcmp(row[i], "*") == 0 || startsWithNoCase(text, row[i]))
            return true;
    }
    return false;
}

bool CorePlayer::isPrivilegedContext(SecurityContext* context) {
    if (context != nullptr) {
        const SandboxDomain* domain = context->getSandboxDomain();
        if (domain != nullptr && domain->isApplication())
            return true;
    }
    return m_userEventActive || m_globals->admin.overrideUserInvokedActions || m_privilegedCallDepth > 0;
}

const char* CorePlayer::getAllowNetworkingName() const {
    static const char* const kNames[] = {"all", "internal", "none"};
    return m_allowNetworking >= 0 && m_allowNetworking <= 2 ? kNames[m_allowNetworking] : "all";
}

const char* CorePlayer::getAllowScriptAccessName() const {
    static const char* const kNames[] = {"", "always", "never", "sameDomain"};
    return m_allowScriptAccess >= 0 && m_allowScriptAccess <= 3 ? kNames[m_allowScriptAccess] : "";
}

void CorePlayer::sendDebuggerNotice(int32_t notice, const char* a, const char* b, const char* c,
                                    const char* d) {
    if (m_debugger == nullptr || !m_debugger->isConnected())
        return;
    std::string text;
    if (a != nullptr) {
        const char* name = consoleNoticeName(notice);
        text = name != nullptr ? name : "Notice #" + std::to_string(notice);
        for (const char* argument : {a, b, c, d}) {
            if (argument != nullptr)
                text.append(" ").append(argument);
        }
    }
    m_debugger->sendConsoleNotice(3, notice, std::move(text));
}

void CorePlayer::notifyDebuggerSecurityError(const char* url, const char* requesterUrl, int32_t notice) {
    if (m_debugger == nullptr || !m_debugger->isConnected())
        return;
    sendDebuggerNotice(2);
    sendDebuggerNotice(3, url != nullptr ? url : "", requesterUrl != nullptr ? requesterUrl : "");
    if (notice != 0)
        sendDebuggerNotice(notice);
}

int32_t CorePlayer::checkUrlScheme(const char* url, SecurityContext* context, int32_t requestType,
                                   bool multipart) {
    if (url == nullptr || context == nullptr || context->getSandboxDomain() == nullptr)
        return kUrlCheckNone;
    const auto deny = [&](int32_t code, int32_t notice) {
        notifyDebuggerSecurityError(url, context->getUrl(), notice);
        return code;
    };
    if (multipart && !isPrivilegedContext(context))
        return deny(kUrlCheckUnprivilegedUpload, 0);
    if (!context->isApplicationContext() && m_allowNetworking == 2)
        return deny(kUrlCheckNoNetworking, 0);
    if (!hasWellFormedScheme(url) || startsWithNoCase(url, "mhtml:"))
        return deny(kUrlCheckBadScheme, 0);
    const SecurityContext::SandboxType sandbox = context->getSandboxType();
    if (sandbox == SecurityContext::kLocalWithFile && isBlockedLegacyScheme(url))
        return deny(kUrlCheckSandbox, 0);
    if (requestType != kRequestNavigation && isScriptScheme(url))
        return deny(kUrlCheckScriptUrl, 95);

    const UrlResolution resolved = resolveURLForContext(url, context);
    if (!resolved.resolvesAgainstDirectory())
        return kUrlCheckAllowed;
    const bool portsChecked = sandbox != SecurityContext::kLocalTrusted && sandbox != SecurityContext::kApplication;
    if (portsChecked && (resolved.kind == kUrlHttp || resolved.kind == kUrlFtp) &&
        isBlockedPort(resolved.port, resolved.kind == kUrlFtp))
        return deny(kUrlCheckBlockedPort, 0);
    // No domain carries a settings object of its own on this platform: the
    // defaults of the sandbox decide.
    const bool localFile = resolved.kind == kUrlLocalFile;
    switch (sandbox) {
        case SecurityContext::kLocalTrusted:
            return kUrlCheckAllowed;
        case SecurityContext::kLocalWithFile:
            if (localFile)
                return kUrlCheckAllowed;
            m_securityContexts.reportLocalViolation(context->getTopUrl(), resolved.host.c_str(), 0,
                                                    context->swfVersion());
            return deny(kUrlCheckSandbox, 50);
        case SecurityContext::kLocalWithNetwork:
            if (!localFile || requestType == kRequestMovie || requestType == kRequestStream)
                return kUrlCheckAllowed;
            if (requestType == kRequestData || requestType == kRequestNavigation)
                return deny(kUrlCheckLocalFile, 0);
            return kUrlCheckNone;
        default:
            return localFile ? deny(kUrlCheckLocalFile, 51) : kUrlCheckAllowed;
    }
}
