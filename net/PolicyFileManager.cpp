#include "net/PolicyFileManager.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "net/PolicyFile.h"
#include "net/PolicyFileLoader.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/UrlAccessCheck.h"
#include "net/security/IPAddress.h"
#include "net/security/UrlDomainKey.h"
#include "net/socket/PolicySocketConnection.h"
#include "net/socket/SecurePolicySocketConnection.h"
#include "net/socket/SocketUrl.h"
#include "net/url/HttpHeaders.h"
#include "net/url/UrlResolution.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/FrameClock.h"

namespace {

// Message ids of the policy log.
constexpr int32_t kNoPolicyFile = 55;
constexpr int32_t kBadPolicyFile = 56;
constexpr int32_t kGoodPolicyFile = 60;
constexpr int32_t kBadPolicyFileType = 61;
constexpr int32_t kNoPolicyFileType = 62;
constexpr int32_t kNoHeaders = 63;
constexpr int32_t kRedirected = 64;
constexpr int32_t kCrossDomainRedirect = 65;
constexpr int32_t kNoneThisResponse = 71;
constexpr int32_t kMetaPolicyDefault = 78;
constexpr int32_t kMetaPolicyImplicit = 81;
constexpr int32_t kMetaPolicyReject = 82;
constexpr int32_t kMasterSelfInvalidated = 84;
constexpr int32_t kAllowedByPolicy = 87;
constexpr int32_t kDeniedNoPolicy = 88;
constexpr int32_t kSocketUnavailable = 89;
constexpr int32_t kSocketOwnHostHighPort = 79;
constexpr int32_t kSocketTimeout = 80;
constexpr int32_t kPolicyTooBig = 83;
constexpr int32_t kReasonData = 93;
constexpr int32_t kReasonHeaders = 94;
constexpr int32_t kHighByteInFinalUrl = 103;
constexpr int32_t kHighByteInTarget = 104;

constexpr int32_t kRetryAfterMs = 10000;

// The identifiers of the message ids 55 to 94 (ids without one are "IDS_<?>").
const char* identifierOf(int32_t id) {
    static const char* const kIdentifiers[] = {
        "IDS_CONSOLE_NO_POLICY_FILE",                 // 55
        "IDS_CONSOLE_BAD_POLICY_FILE",                // 56
        "IDS_CONSOLE_PREFIX_OK",                      // 57
        "IDS_CONSOLE_PREFIX_WARNING",                 // 58
        "IDS_CONSOLE_PREFIX_ERROR",                   // 59
        "IDS_CONSOLE_GOOD_POLICY_FILE",               // 60
        "IDS_CONSOLE_BAD_POLICY_FILE_TYPE",           // 61
        "IDS_CONSOLE_NO_POLICY_FILE_TYPE",            // 62
        "IDS_CONSOLE_POLICY_FILE_NO_HEADERS",         // 63
        "IDS_CONSOLE_POLICY_FILE_REDIRECT",           // 64
        "IDS_CONSOLE_POLICY_FILE_CROSS_DOMAIN",       // 65
        nullptr,                                      // 66
        "IDS_CONSOLE_META_POLICY_HDR_UNKNOWN",        // 67
        "IDS_CONSOLE_META_POLICY_HDR_FTP",            // 68
        "IDS_CONSOLE_META_POLICY_HDR_CONFLICT",       // 69
        "IDS_CONSOLE_META_POLICY_HDR_PREV",           // 70
        "IDS_CONSOLE_POLICY_FILE_NONE_THIS_RSP",      // 71
        "IDS_CONSOLE_POLICY_FILE_SITE_NONMASTER",     // 72
        "IDS_CONSOLE_META_POLICY_BAD_BY_TYPE",        // 73
        "IDS_CONSOLE_META_POLICY_BAD_BY_FTP",         // 74
        "IDS_CONSOLE_META_POLICY_BAD_THIS_RESPONSE",  // 75
        "IDS_CONSOLE_META_POLICY_FILE_UNKNOWN",       // 76
        "IDS_CONSOLE_META_POLICY_FILE_PREV",          // 77
        "IDS_CONSOLE_META_POLICY_DEFAULT",            // 78
        nullptr,                                      // 79
        "IDS_CONSOLE_POLICY_FILE_SOCK_TIMEOUT",       // 80
        "IDS_CONSOLE_META_POLICY_IMPLICIT",           // 81
        "IDS_CONSOLE_META_POLICY_REJECT",             // 82
        "IDS_CONSOLE_POLICY_FILE_TOO_BIG",            // 83
        "IDS_CONSOLE_MASTER_SELF_INVALIDATED",        // 84
        "IDS_CONSOLE_POLICY_FILE_BAD_PORT_SPEC",      // 85
        "IDS_CONSOLE_POLICY_FILE_BAD_ALLOW",          // 86
        "IDS_CONSOLE_REQUEST_ALLOWED_BY_POLICY",      // 87
        "IDS_CONSOLE_REQUEST_DENIED_NO_POLICY",       // 88
        "IDS_CONSOLE_SOCKET_UNAVAILABLE",             // 89
        nullptr,                                      // 90
        "IDS_CONSOLE_POLICY_BAD_SECURE_ATTR",         // 91
        "IDS_CONSOLE_POLICY_SOCK_SECURE_ATTR",        // 92
        "IDS_CONSOLE_POLICY_REASON_DATA",             // 93
        "IDS_CONSOLE_POLICY_REASON_HEADERS",          // 94
    };
    const char* identifier = id >= 55 && id <= 94 ? kIdentifiers[id - 55] : nullptr;
    return identifier != nullptr ? identifier : "IDS_<?>";
}

bool equalNoCase(const std::string& a, const char* b) {
    return b != nullptr && strcasecmp(a.c_str(), b) == 0;
}

// A URL in the form files are keyed by: default port stripped, numeric host
// canonical.
std::string keyForm(const char* url) {
    ZarvoString stripped;
    stripDefaultPort(url, stripped);
    canonicalizeUrlHost(stripped);
    return stripped.c_str() != nullptr ? stripped.c_str() : "";
}

bool isSocketUrl(const char* url) {
    return strncasecmp(url, "xmlsocket://", 12) == 0 || strncasecmp(url, "tlssocket://", 12) == 0;
}

bool isNetworkUrl(const char* url) {
    return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0 ||
           strncasecmp(url, "ftp://", 6) == 0;
}

bool isPolicyContentType(const std::string& type) {
    return equalNoCase(type, "text/x-cross-domain-policy") || equalNoCase(type, "text/cross-domain-policy");
}

}  // namespace

PolicyFileManager::PolicyFileManager(CorePlayer* owner) : m_owner(owner) {}

PolicyFileManager::~PolicyFileManager() {
    clear();
}

// ---- URL forms ----------------------------------------------------------------

std::string PolicyFileManager::policyUrlFor(const char* url, int32_t kind) {
    const std::string text = url != nullptr ? url : "";
    if (kind != 0)
        return text;
    const size_t scheme = text.find("://");
    if (scheme == std::string::npos)
        return text;
    return text.substr(0, text.find('/', scheme + 3)) + "/crossdomain.xml";
}

std::string PolicyFileManager::directoryOf(const char* url) {
    ZarvoString decoded;
    decodeDotAndSlashEscapes(url != nullptr ? url : "", decoded);
    const std::string text = decoded.c_str() != nullptr ? decoded.c_str() : "";
    const size_t end = std::min(text.find('?'), text.find('#'));
    const std::string path = text.substr(0, end);
    const size_t scheme = path.find("://");
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && scheme != std::string::npos && slash >= scheme + 3)
        return path.substr(0, slash + 1);
    return path + "/";
}

// ---- Files ----------------------------------------------------------------------

bool PolicyFileManager::isIdle() const {
    return m_owner->isClosing() || m_owner->isTearingDown();
}

PolicyFile* PolicyFileManager::findFile(const char* url) const {
    for (PolicyFile* file = m_files; file != nullptr; file = file->next) {
        if (equalNoCase(file->url, url) || equalNoCase(file->finalUrl, url))
            return file;
    }
    return nullptr;
}

PolicyFile* PolicyFileManager::addHttpFile(const char* url, bool isExplicit) {
    if (m_owner->isTearingDown())
        return nullptr;
    SandboxDomain* domain = m_owner->securityContexts().getPolicyDomain(m_owner->gc(), url);
    if (domain == nullptr)
        return nullptr;
    auto* file = new PolicyFile(this, m_owner, domain, isExplicit);
    file->url = url;
    file->setUrl(url);
    file->next = m_files;
    m_files = file;
    return file;
}

void PolicyFileManager::removeFile(PolicyFile* file) {
    for (PolicyFile** link = &m_files; *link != nullptr; link = &(*link)->next) {
        if (*link == file) {
            *link = file->next;
            break;
        }
    }
    for (PolicyFile* other = m_files; other != nullptr; other = other->next)
        std::erase(other->dependents, file);
    m_removals++;
    delete file;
}

void PolicyFileManager::clear() {
    while (m_files != nullptr) {
        PolicyFile* file = m_files;
        m_files = file->next;
        delete file;
    }
    // Every file let go of its fetch above: none reports any more.
    m_secureFetches.clear();
    m_socketLocations.clear();
    m_logLines.clear();
    m_noHeadersWarned = false;
}

void PolicyFileManager::loadPolicyFile(const char* urlText, SecurityContext* requester) {
    if (urlText == nullptr)
        return;
    if (isSocketUrl(urlText)) {
        ZarvoString host;
        int32_t port = -1;
        const char* rest = splitHostPort(urlText + 12, host, &port);
        if (host.length() == 0 || port <= 0 || port > 65535 || *rest != 0)
            return;
        for (const SocketLocation& location : m_socketLocations) {
            if (equalNoCase(location.host, host.c_str()))
                return;
        }
        m_socketLocations.push_back({urlText, host.c_str(), port});
        return;
    }
    const std::string url = keyForm(urlText);
    if (findFile(url.c_str()) != nullptr || !isNetworkUrl(url.c_str()))
        return;
    if (requester != nullptr && requester->getSandboxType() == SecurityContext::kLocalWithFile)
        return;
    addHttpFile(url.c_str(), true);
}

// ---- Fetching -------------------------------------------------------------------

void PolicyFileManager::poll() {
    if (isIdle())
        return;
    // A fetch that ends releases checks, which may start other fetches:
    // the list is walked by index and pruned after.
    for (size_t i = 0; i < m_secureFetches.size(); i++)
        m_secureFetches[i]->poll();
    std::erase_if(m_secureFetches, [](const std::unique_ptr<SecurePolicySocketConnection>& fetch) {
        return fetch->isFinished();
    });
    uint32_t removalsSeen = m_removals;
    for (PolicyFile* file = m_files; file != nullptr;) {
        PolicyFile* next = file->next;
        if (file->state == PolicyFile::kNew && file->isSocket) {
            // At most two socket fetches at a time: the others wait.
            if (m_activeSocketFetches < kMaxSocketFetches) {
                file->state = PolicyFile::kLoading;
                startSocketFetch(file);
            }
        } else if (file->state == PolicyFile::kNew) {
            file->state = PolicyFile::kLoading;
            startFetch(file);
        } else if (file->state == PolicyFile::kLoading && file->isSocket && file->appliesTimeout &&
                   file->connection != nullptr) {
            const uint32_t elapsed = uint32_t(m_owner->getTimeMs() - file->fetchStart) & 0x7ffffff8u;
            if (elapsed >= uint32_t(kSocketFetchTimeoutMs)) {
                file->timedOut = true;
                log(kWarning, kSocketTimeout, {file->finalUrl.c_str()});
                file->connection->fail();
            }
        } else if (file->state == PolicyFile::kLoaded) {
            file->state = PolicyFile::kValid;
            releaseWaiting(file);
        }
        // Every step above moves its file on, so starting over does each
        // file's work once.
        file = m_removals == removalsSeen ? next : m_files;
        removalsSeen = m_removals;
    }
}

void PolicyFileManager::startFetch(PolicyFile* file) {
    auto* loader = new PolicyFileLoader(m_owner);
    if (!loader->fetch(file->url.c_str()))
        onHttpPolicyLoaded(file->url.c_str(), file->url.c_str(), false, "", nullptr);
}

void PolicyFileManager::releaseWaiting(PolicyFile* file) {
    UrlAccessCheck* check = file->takeWaiting();
    while (check != nullptr) {
        UrlAccessCheck* next = check->nextPending;
        check->nextPending = nullptr;
        checkAccess(check);
        check = next;
    }
}

void PolicyFileManager::purgeFailed() {
    const int32_t now = m_owner->getTimeMs();
    for (PolicyFile* file = m_files; file != nullptr;) {
        PolicyFile* next = file->next;
        if (file->state == PolicyFile::kNotFound &&
            ((uint32_t(now - file->failedAt)) & 0x7ffffff0u) >= kRetryAfterMs)
            removeFile(file);
        file = next;
    }
}

void PolicyFileManager::purgeFailedSocketFiles(const std::string& host) {
    for (PolicyFile* file = m_files; file != nullptr;) {
        PolicyFile* next = file->next;
        if (file->isSocket && file->state == PolicyFile::kNotFound && !file->addresses.isValid() &&
            equalNoCase(file->host, host.c_str()))
            removeFile(file);
        file = next;
    }
}

void PolicyFileManager::onHttpPolicyLoaded(const char* requestedUrl, const char* finalUrl, bool success,
                                           const char* body, const HttpHeaders* headers) {
    if (isIdle())
        return;
    const std::string requested = keyForm(requestedUrl);
    const std::string final = keyForm(finalUrl != nullptr ? finalUrl : requestedUrl);
    PolicyFile* file = m_files;
    while (file != nullptr && !equalNoCase(file->url, requested.c_str()))
        file = file->next;
    if (file == nullptr)
        return;
    if (!success) {
        if (file->hasWaiting())
            log(file->isExplicit ? kError : kWarning, kNoPolicyFile, {requested.c_str()});
        file->state = PolicyFile::kNotFound;
        file->failedAt = m_owner->getTimeMs();
        applyMetaPolicy(file);
        return;
    }
    const std::string oldDirectory = file->directory;
    const bool wasMaster = file->isMaster;
    file->finalUrl = final;
    file->setUrl(final.c_str());
    const bool highByte = hasNonAsciiBeforeQuery(final.c_str());
    const bool sameDirectory = equalNoCase(oldDirectory, file->directory.c_str());
    UrlResolution requestedRecord;
    const bool sameDomain =
        requestedRecord.set(requested.c_str()) && isSameUrlDomain(final.c_str(), requestedRecord, true);
    bool duplicate = false;
    for (PolicyFile* other = m_files; other != nullptr; other = other->next) {
        if (other == file || other->state == PolicyFile::kSuperseded)
            continue;
        duplicate = duplicate || equalNoCase(other->url, requested.c_str()) ||
                    equalNoCase(other->url, final.c_str()) ||
                    equalNoCase(other->finalUrl, requested.c_str()) ||
                    equalNoCase(other->finalUrl, final.c_str());
    }
    bool acceptableType = true;
    bool noneThisResponse = false;
    const int32_t protocol = file->protocol();
    if (protocol == 1 || protocol == 2) {
        if (headers != nullptr && headers->hasHeaders()) {
            ZarvoString type;
            headers->getHeaderValue("Content-Type", type);
            const std::string typeText = type.c_str() != nullptr ? type.c_str() : "";
            file->contentType = typeText.substr(0, typeText.find(';'));
            acceptableType = strncasecmp(file->contentType.c_str(), "text/", 5) == 0 ||
                             equalNoCase(file->contentType, "application/xml") ||
                             equalNoCase(file->contentType, "application/xhtml+xml");
            ZarvoString meta;
            if (headers->getHeaderValue("X-Permitted-Cross-Domain-Policies", meta) ||
                headers->getHeaderValue("Permitted-Cross-Domain-Policies", meta))
                applyMetaPolicyHeader(file, meta.c_str(), &noneThisResponse);
        } else {
            if (!m_noHeadersWarned)
                log(kWarning, kNoHeaders);
            m_noHeadersWarned = true;
            file->domain()->httpMetaPolicy() = {1, 1};
        }
    }
    if (!sameDirectory && sameDomain)
        log(kWarning, kRedirected, {requested.c_str(), final.c_str()});
    if (highByte) {
        log(kError, kHighByteInFinalUrl, {final.c_str()});
        file->state = PolicyFile::kRefused;
    } else if (!sameDomain) {
        log(kError, kCrossDomainRedirect, {requested.c_str(), final.c_str()});
        file->state = PolicyFile::kRefused;
    } else if (duplicate) {
        file->state = PolicyFile::kSuperseded;
    } else if (noneThisResponse) {
        log(kError, kNoneThisResponse, {final.c_str()});
        file->state = PolicyFile::kRefused;
    } else if (acceptableType) {
        if (!parse(file, body)) {
            log(kError, kBadPolicyFile, {final.c_str()});
            file->state = PolicyFile::kRefused;
        } else {
            file->state = PolicyFile::kValid;
            if (file->domain()->httpMetaPolicy().state == 0 && !file->isMaster && !wasMaster) {
                PolicyFile* master = file->domain()->masterPolicyFile();
                if (master == nullptr) {
                    const std::string masterUrl = policyUrlFor(final.c_str(), 0);
                    master = findFile(masterUrl.c_str());
                    if (master == nullptr)
                        master = addHttpFile(masterUrl.c_str(), false);
                }
                if (master != nullptr && master->isPending()) {
                    file->state = PolicyFile::kLoading;
                    master->dependents.push_back(file);
                    return;
                }
            }
        }
    } else {
        if (file->contentType.empty())
            log(kError, kNoPolicyFileType, {final.c_str()});
        else
            log(kError, kBadPolicyFileType, {final.c_str(), file->contentType.c_str()});
        file->state = PolicyFile::kRefused;
    }
    applyMetaPolicy(file);
}

void PolicyFileManager::applyMetaPolicy(PolicyFile* file) {
    if (file->state == PolicyFile::kValid) {
        SandboxDomain::MetaPolicy& meta = file->domain()->httpMetaPolicy();
        bool accepted = false;
        if (meta.state != 0) {
            switch (meta.value) {
                case 1:
                    accepted = true;
                    break;
                case 2:
                    accepted = isPolicyContentType(file->contentType);
                    break;
                case 3: {
                    const size_t slash = file->finalUrl.rfind('/');
                    accepted = slash != std::string::npos &&
                               file->finalUrl.compare(slash, std::string::npos, "/crossdomain.xml") == 0;
                    break;
                }
                case 4:
                    accepted = file->isMaster;
                    break;
                default:
                    break;
            }
        } else if (isPolicyContentType(file->contentType)) {
            log(kWarning, kMetaPolicyImplicit, {file->domain()->url().host.c_str(), file->finalUrl.c_str()});
            meta = {2, 3};
            accepted = true;
        } else {
            log(kWarning, kMetaPolicyDefault, {file->domain()->url().host.c_str()});
            meta = {4, 2};
            accepted = file->isMaster;
        }
        if (accepted) {
            log(kInfo, kGoodPolicyFile, {file->finalUrl.c_str()});
        } else {
            file->state = PolicyFile::kRefused;
            const bool grantsRules = !file->accessRules.empty() || !file->headerRules.empty();
            if (!file->isMaster || meta.value != 5)
                log(kError, kMetaPolicyReject,
                    {file->finalUrl.c_str(), SandboxDomain::MetaPolicy::nameOf(meta.value)});
            else if (meta.state != 5)
                log(kError, kMetaPolicyReject, {file->finalUrl.c_str(), "none"});
            else if (grantsRules)
                log(kError, kMasterSelfInvalidated, {file->finalUrl.c_str()});
            file->clearRules();
        }
    }
    releaseWaiting(file);
    std::vector<PolicyFile*> dependents;
    dependents.swap(file->dependents);
    for (PolicyFile* dependent : dependents) {
        dependent->state = PolicyFile::kValid;
        applyMetaPolicy(dependent);
    }
}

// ---- Deciding ---------------------------------------------------------------------

void PolicyFileManager::checkAccess(UrlAccessCheck* check) {
    const bool firstPass = check->firstPass;
    check->firstPass = false;
    const char* target = check->targetUrl().c_str();
    const char* requesterUrl = check->requesterUrl().c_str();
    if (hasNonAsciiBeforeQuery(target)) {
        log(kError, kHighByteInTarget, {target});
        check->complete(0);
        return;
    }
    const bool logReasons = firstPass && !check->quiet;
    if (check->needsDataAccess && logReasons)
        log(kInfo, kReasonData, {target, requesterUrl});
    if (check->needsHeaderAccess) {
        if (check->headerNames.empty() || check->headerNames.front().empty()) {
            check->complete(0);
            return;
        }
        if (logReasons)
            log(kInfo, kReasonHeaders, {target, requesterUrl});
    }
    purgeFailed();
    SecurityContext* requester = check->requester();
    std::string key = "*";
    if (requester == nullptr || requester->getSandboxType() != SecurityContext::kLocalWithNetwork) {
        UrlResolution requesterRecord;
        ZarvoString domainKey;
        if (requesterRecord.set(requesterUrl))
            urlDomainKey(requesterRecord, true, domainKey);
        key = domainKey.c_str() != nullptr ? domainKey.c_str() : "";
    }
    const bool insecure = strncasecmp(requesterUrl, "https:", 6) != 0;
    if (isSocketUrl(target)) {
        const bool tls = strncasecmp(target, "tlssocket://", 12) == 0;
        std::string host;
        int32_t port = 0;
        if (!parseSocketUrl(target, tls ? "tlssocket://" : "xmlsocket://", host, port)) {
            log(kError, kSocketUnavailable, {target, requesterUrl});
            check->complete(0);
            return;
        }
        checkSocketAccess(check, tls, host, port, key, insecure, firstPass);
        return;
    }
    SandboxDomain* domain = m_owner->securityContexts().getPolicyDomain(m_owner->gc(), target);
    if (domain == nullptr) {
        check->complete(0);
        return;
    }
    const std::string defaultUrl = policyUrlFor(target, 0);
    bool dataGranted = false, headersGranted = false, sawDefault = false;
    PolicyFile* pending = nullptr;
    for (PolicyFile* file = m_files; file != nullptr; file = file->next) {
        sawDefault = sawDefault || equalNoCase(file->url, defaultUrl.c_str()) ||
                     equalNoCase(file->finalUrl, defaultUrl.c_str());
        if (!file->coversUrl(target))
            continue;
        if (file->isPending()) {
            pending = file;
            continue;
        }
        if (file->state != PolicyFile::kValid)
            continue;
        if (check->needsDataAccess && !dataGranted)
            dataGranted = file->grants(PolicyFile::kAccessRules, key.c_str(), insecure, {}, 0);
        if (check->needsHeaderAccess && !headersGranted)
            headersGranted =
                file->grants(PolicyFile::kHeaderRules, key.c_str(), insecure, check->headerNames, 0);
        if ((!check->needsDataAccess || dataGranted) && (!check->needsHeaderAccess || headersGranted)) {
            if (!check->quiet)
                log(kInfo, kAllowedByPolicy, {target, requesterUrl, file->finalUrl.c_str()});
            check->complete(1);
            return;
        }
    }
    if (waitOrAnswerNow(check, pending, sawDefault))
        return;
    if (sawDefault || domain->httpMetaPolicy().value == 5) {
        log(kError, kDeniedNoPolicy, {target, requesterUrl});
        denyUnlessLegacyMatch(check);
        return;
    }
    PolicyFile* file = addHttpFile(defaultUrl.c_str(), false);
    if (file == nullptr) {
        log(kError, kDeniedNoPolicy, {target, requesterUrl});
        denyUnlessLegacyMatch(check);
        return;
    }
    file->addWaiting(check);
}

bool PolicyFileManager::waitOrAnswerNow(UrlAccessCheck* check, PolicyFile* pending, bool sawDefault) {
    if (check->isSynchronous) {
        // A synchronous check cannot wait: refused when nothing may still
        // grant it, otherwise its cell says no file has answered yet (3).
        if (pending == nullptr && sawDefault) {
            log(kError, kDeniedNoPolicy, {check->targetUrl().c_str(), check->requesterUrl().c_str()});
            check->complete(0);
        } else if (check->resultCell != nullptr) {
            *check->resultCell = 3;
        }
        return true;
    }
    if (pending != nullptr) {
        pending->addWaiting(check);
        return true;
    }
    return false;
}

void PolicyFileManager::denyUnlessLegacyMatch(UrlAccessCheck* check) {
    // A non-exact test of older content may still pass by the user's or the
    // administrator's choice for its domain.
    if (check->domainMode == 2)
        m_owner->decideLegacyDomainMatch(check);
    else
        check->complete(0);
}

// ---- Log --------------------------------------------------------------------------

void PolicyFileManager::log(Level level, int32_t id, std::initializer_list<const char*> texts) {
    const int32_t prefix = level == kInfo ? 57 : level == kWarning ? 58 : 59;
    std::string line = identifierOf(prefix);
    line += " ";
    line += identifierOf(id);
    for (const char* text : texts) {
        line += " ";
        line += text != nullptr ? text : "";
    }
    if (m_owner != nullptr)
        m_owner->logPolicyMessage(level, line, m_owner->globals()->config.policyFileLog);
    if (m_logLines.size() == kKeptLogLines)
        m_logLines.erase(m_logLines.begin());
    m_logLines.push_back(std::move(line));
}

// ---- Socket policy files ------------------------------------------------------

PolicyFile* PolicyFileManager::addSocketFile(bool tls, const std::string& host, int32_t port,
                                             bool isExplicit) {
    if (m_owner->isTearingDown())
        return nullptr;
    SandboxDomain* domain = m_owner->securityContexts().getPolicyDomain(m_owner->gc(), host.c_str());
    if (domain == nullptr)
        return nullptr;
    auto* file = new PolicyFile(this, m_owner, domain, isExplicit);
    file->isSocket = true;
    file->host = host;
    file->servedPort = port;
    file->url = (tls ? "tlssocket://" : "xmlsocket://") + host + ":" + std::to_string(port);
    file->finalUrl = file->url;
    file->directory = "xmlsocket://" + host;
    file->isMaster = port == m_masterSocketPort;
    file->appliesTimeout = !isExplicit;
    file->next = m_files;
    m_files = file;
    return file;
}

namespace {

// A socket file that reached an address of its host speaks for that
// address only; one that reached none yet, for all of them.
bool speaksForAddress(const PolicyFile& file, const UrlAccessCheck& check) {
    return !file.addresses.isValid() || !check.targetAddress.isValid() ||
           SocketAddress::sameHost(file.addresses, check.targetAddress);
}

}  // namespace

PolicyFile* PolicyFileManager::masterSocketFile(bool tls, const std::string& host,
                                                const UrlAccessCheck& check) {
    for (PolicyFile* file = m_files; file != nullptr; file = file->next) {
        if (file->isSocket && file->host == host && file->servedPort == m_masterSocketPort &&
            file->state != PolicyFile::kSuperseded && speaksForAddress(*file, check))
            return file;
    }
    bool announced = false;
    for (const SocketLocation& location : m_socketLocations)
        announced =
            announced || (equalNoCase(location.host, host.c_str()) && location.port == m_masterSocketPort);
    return addSocketFile(tls, host, m_masterSocketPort, announced);
}

void PolicyFileManager::addAnnouncedSocketFiles(const std::string& host, SandboxDomain* domain) {
    for (const SocketLocation& location : m_socketLocations) {
        if (!equalNoCase(location.host, host.c_str()))
            continue;
        bool exists = false;
        for (PolicyFile* file = m_files; file != nullptr && !exists; file = file->next)
            exists =
                file->isSocket && equalNoCase(file->host, host.c_str()) && file->servedPort == location.port;
        if (exists)
            continue;
        const bool tls = strncasecmp(location.url.c_str(), "tlssocket://", 12) == 0;
        PolicyFile* file = addSocketFile(tls, host, location.port, true);
        if (file == nullptr)
            continue;
        const SandboxDomain::MetaPolicy& meta = domain->socketMetaPolicy();
        if (meta.value != 1) {
            log(kError, kMetaPolicyReject,
                {location.url.c_str(), SandboxDomain::MetaPolicy::nameOf(meta.value)});
            file->state = PolicyFile::kRefused;
        }
    }
}

void PolicyFileManager::checkSocketAccess(UrlAccessCheck* check, bool tls, const std::string& host,
                                          int32_t port, const std::string& key, bool insecure,
                                          bool firstPass) {
    if (firstPass && check->addressState == UrlAccessCheck::kAddressFromSocket)
        purgeFailedSocketFiles(host);
    const char* target = check->targetUrl().c_str();
    const char* requesterUrl = check->requesterUrl().c_str();
    SandboxDomain* domain = m_owner->securityContexts().getPolicyDomain(m_owner->gc(), host.c_str());
    check->targetPort = port;
    if (domain != nullptr && check->addressState == UrlAccessCheck::kNoAddress &&
        domain->socketAddress().isValid()) {
        check->targetAddress.copyWithPort(domain->socketAddress(), port);
        check->addressState = UrlAccessCheck::kAddressFromDomain;
    }
    PolicyFile* master = domain != nullptr ? masterSocketFile(tls, host, *check) : nullptr;
    if (master == nullptr) {
        check->complete(0);
        return;
    }
    if (master->isPending()) {
        master->addWaiting(check);
        return;
    }
    const std::string defaultUrl =
        (tls ? "tlssocket://" : "xmlsocket://") + host + ":" + std::to_string(port);
    addAnnouncedSocketFiles(host, domain);
    bool sawDefault = false;
    bool sawValid = false;
    PolicyFile* pending = nullptr;
    for (PolicyFile* file = m_files; file != nullptr; file = file->next) {
        // A socket file speaks for its host's ports only, never for a URL.
        if (!file->isSocket || !equalNoCase(file->host, host.c_str()) || !speaksForAddress(*file, *check))
            continue;
        sawDefault = sawDefault || equalNoCase(file->url, defaultUrl.c_str());
        if (file->isPending()) {
            pending = file;
            continue;
        }
        if (file->state != PolicyFile::kValid)
            continue;
        sawValid = true;
        if (!file->grants(PolicyFile::kAccessRules, key.c_str(), insecure, {}, port))
            continue;
        if (tls && strncasecmp(file->finalUrl.c_str(), "tlssocket://", 12) != 0) {
            // A secure socket needs a grant that came over a secure channel.
            log(kError, kDeniedNoPolicy, {target, requesterUrl});
            check->complete(0);
            return;
        }
        if (!check->quiet)
            log(kInfo, kAllowedByPolicy, {target, requesterUrl, file->finalUrl.c_str()});
        check->complete(1);
        return;
    }
    if (waitOrAnswerNow(check, pending, sawDefault))
        return;
    if (sawDefault || domain->socketMetaPolicy().value != 1) {
        // No server of the host was ever reached: nothing is known of it.
        if (!check->targetAddress.isValid()) {
            log(kError, kSocketUnavailable, {target, requesterUrl});
            check->complete(0);
            return;
        }
        if (port >= 1024 && key == host) {
            log(kError, kSocketOwnHostHighPort, {check->requesterTopUrl().c_str()});
            check->complete(0);
            return;
        }
        if (sawValid || !checkSocketWithoutPolicy(check, host, key)) {
            log(kError, kDeniedNoPolicy, {target, requesterUrl});
            check->complete(0);
        }
        return;
    }
    PolicyFile* file = addSocketFile(tls, host, port, false);
    if (file == nullptr) {
        log(kError, kDeniedNoPolicy, {target, requesterUrl});
        check->complete(0);
        return;
    }
    file->addWaiting(check);
}

void PolicyFileManager::startSocketFetch(PolicyFile* file) {
    m_activeSocketFetches++;
    file->fetchStart = m_owner->getTimeMs();
    if (strncasecmp(file->finalUrl.c_str(), "tlssocket://", 12) == 0) {
        // The streams find the host's addresses themselves: the name is
        // what the server's certificate must prove.
        auto fetch = std::make_unique<SecurePolicySocketConnection>(this, file);
        file->connection = fetch.get();
        fetch->connect(file->host, file->servedPort);
        m_secureFetches.push_back(std::move(fetch));
        return;
    }
    auto* connection = new PolicySocketConnection(*m_owner, this, file);
    file->connection = connection;
    if (file->addresses.isValid())
        connection->connectToAddress(file->addresses, file->host.c_str(), file->servedPort);
    else
        connection->connect(file->host.c_str(), file->servedPort);
}

bool PolicyFileManager::checkSocketWithoutPolicy(UrlAccessCheck* check, const std::string& host,
                                                 const std::string& key) {
    SecurityContext* requester = check->requester();
    const bool ownHost =
        check->requestKind == 2 && check->targetAddress.isValid() && key == host &&
        (requester == nullptr || requester->getSandboxType() != SecurityContext::kLocalWithNetwork);
    if (ownHost)
        std::fprintf(stderr, "not built yet: asking the user about a socket to the content's own host (%s)\n",
                     check->targetUrl().c_str());
    return false;
}

void PolicyFileManager::onSocketConnected(PolicyFile* file) {
    if (file == nullptr || file->state != PolicyFile::kLoading || file->connection == nullptr ||
        file->addresses.isValid())
        return;
    const SocketAddress& reached = file->connection->reachedAddress();
    if (!reached.isValid())
        return;
    file->addresses.copyWithPort(reached, file->servedPort);
    for (UrlAccessCheck* check = file->firstWaiting(); check != nullptr; check = check->nextPending) {
        check->targetAddress.copyWithPort(reached, check->targetPort);
        check->addressState = UrlAccessCheck::kAddressFromPolicyConnection;
    }
    // A host that now answers from another address is another server: what
    // its meta-policy was is not known any more.
    SandboxDomain* domain = file->domain();
    if (!SocketAddress::sameHost(domain->socketAddress(), reached)) {
        if (domain->socketAddress().isValid())
            domain->socketMetaPolicy() = SandboxDomain::MetaPolicy();
        domain->setSocketAddress(reached);
    }
    for (PolicyFile* other = m_files; other != nullptr; other = other->next) {
        if (other != file && other->isSocket && other->state != PolicyFile::kSuperseded &&
            other->host == file->host && other->servedPort == file->servedPort &&
            SocketAddress::equals(other->addresses, file->addresses)) {
            file->state = PolicyFile::kSuperseded;
            return;
        }
    }
}

void PolicyFileManager::onSocketPolicyLoaded(PolicyFile* file, bool success, const char* text) {
    if (isIdle())
        return;
    file->connection = nullptr;
    m_activeSocketFetches = m_activeSocketFetches > 0 ? m_activeSocketFetches - 1 : 0;
    if (file->state == PolicyFile::kSuperseded) {
        releaseWaiting(file);
        return;
    }
    SandboxDomain::MetaPolicy& meta = file->domain()->socketMetaPolicy();
    const Level failureLevel = file->isExplicit ? kError : kWarning;
    if (success) {
        const bool parsed = parse(file, text);
        if (meta.state == 0)
            meta = {1, 2};
        if (file->isMaster && meta.value == 5) {
            file->state = PolicyFile::kRefused;
            if (!file->accessRules.empty() || !file->headerRules.empty())
                log(kError, kMasterSelfInvalidated, {file->finalUrl.c_str()});
            file->clearRules();
        } else if (parsed) {
            file->state = PolicyFile::kValid;
            log(kInfo, kGoodPolicyFile, {file->finalUrl.c_str()});
        } else {
            file->state = PolicyFile::kRefused;
            log(failureLevel, kBadPolicyFile, {file->finalUrl.c_str()});
        }
    } else {
        if (file->timedOut) {
            file->state = PolicyFile::kNotFound;
            file->failedAt = m_owner->getTimeMs();
        } else if (file->fetchError == PolicyFile::kFetchNotPolicy) {
            log(failureLevel, kBadPolicyFile, {file->url.c_str()});
            file->state = PolicyFile::kRefused;
        } else if (file->fetchError == PolicyFile::kFetchTooBig) {
            log(kError, kPolicyTooBig, {file->url.c_str()});
            file->state = PolicyFile::kRefused;
        } else {
            file->state = PolicyFile::kNotFound;
            file->failedAt = m_owner->getTimeMs();
            if (file->isExplicit)
                log(kError, kNoPolicyFile, {file->url.c_str()});
        }
        if (meta.state == 0)
            meta = {1, 2};
    }
    // A granted file's checks go at the next frame step, the others now.
    if (file->state == PolicyFile::kValid)
        file->state = PolicyFile::kLoaded;
    else
        releaseWaiting(file);
}
