#include "net/PolicyFile.h"

#include <strings.h>

#include <cstring>

#include "net/PolicyFileManager.h"
#include "net/SandboxDomain.h"
#include "net/UrlAccessCheck.h"
#include "net/security/IPAddress.h"
#include "net/socket/PolicyFetch.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"

namespace {

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.size() >= prefix.size() &&
           strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// An entry ending in "*" matches names that start with the part before it.
bool headerMatches(const std::string& entry, const std::string& name) {
    if (entry == "*")
        return true;
    if (!entry.empty() && entry.back() == '*')
        return name.size() >= entry.size() - 1 &&
               strncasecmp(name.c_str(), entry.c_str(), entry.size() - 1) == 0;
    return strcasecmp(entry.c_str(), name.c_str()) == 0;
}

bool domainGrants(const std::string& domain, const char* key) {
    if (domain == "*")
        return true;
    if (std::strcmp(key, "*") == 0)
        return false;
    if (domain.size() > 2 && domain[0] == '*' && domain[1] == '.') {
        const char* suffix = domain.c_str() + 2;
        const size_t suffixLength = domain.size() - 2;
        const size_t keyLength = std::strlen(key);
        if (keyLength == suffixLength)
            return strcasecmp(key, suffix) == 0;
        return keyLength > suffixLength && key[keyLength - suffixLength - 1] == '.' &&
               strcasecmp(key + keyLength - suffixLength, suffix) == 0;
    }
    return strcasecmp(domain.c_str(), key) == 0;
}

}  // namespace

PolicyFile::PolicyFile(PolicyFileManager* manager, CorePlayer* player, SandboxDomain* domain, bool isExplicit)
    : GCRoot(player->gc()), isExplicit(isExplicit), m_manager(manager), m_player(player), m_domain(domain) {}

PolicyFile::~PolicyFile() {
    if (connection != nullptr)
        connection->abandon();
    if (m_domain != nullptr && m_domain->masterPolicyFile() == this)
        m_domain->setMasterPolicyFile(nullptr);
    while (UrlAccessCheck* check = m_waitingHead) {
        m_waitingHead = check->nextPending;
        delete check;
    }
}

void PolicyFile::setUrl(const char* newUrl) {
    isMaster = PolicyFileManager::policyUrlFor(newUrl, 0) == newUrl;
    if (isMaster)
        m_domain->setMasterPolicyFile(this);
    else if (m_domain->masterPolicyFile() == this)
        m_domain->setMasterPolicyFile(nullptr);
    ZarvoString canonical(PolicyFileManager::directoryOf(newUrl).c_str());
    canonicalizeUrlHost(canonical);
    directory = canonical.c_str();
    UrlResolution parsed;
    if (parsed.set(newUrl))
        servedPort = parsed.port;
}

bool PolicyFile::coversUrl(const char* target) const {
    ZarvoString decoded;
    decodeDotAndSlashEscapes(target, decoded);
    ZarvoString resolved;
    if (!removeDotDotSegments(decoded.c_str(), resolved))
        return false;
    ZarvoString normal;
    stripDefaultPort(resolved.c_str(), normal);
    normal.append("/");
    canonicalizeUrlHost(normal);
    return startsWithNoCase(normal.c_str(), directory);
}

int32_t PolicyFile::protocol() const {
    if (isSocket)
        return 4;
    const char* text = finalUrl.empty() ? url.c_str() : finalUrl.c_str();
    if (strncasecmp(text, "http:", 5) == 0)
        return 1;
    if (strncasecmp(text, "https:", 6) == 0)
        return 2;
    if (strncasecmp(text, "ftp:", 4) == 0)
        return 3;
    return 0;
}

bool PolicyFile::grants(RuleKind kind, const char* key, bool insecure,
                        const std::vector<std::string>& headerNames, int32_t port) const {
    if (port != 0 && (!isSocket || (servedPort >= 1024 && port < 1024)))
        return false;
    for (const PolicyRule& rule : kind == kHeaderRules ? headerRules : accessRules) {
        if (insecure && !rule.insecureAllowed)
            continue;
        if (port != 0) {
            bool inRange = false;
            for (const PolicyPortRange& range : rule.ports)
                inRange = inRange || range.all || (port >= range.low && port <= range.high);
            if (!inRange)
                continue;
        }
        bool everyHeader = true;
        for (const std::string& name : headerNames) {
            bool matched = false;
            for (const std::string& entry : rule.headers)
                matched = matched || headerMatches(entry, name);
            everyHeader = everyHeader && (kind != kHeaderRules || matched);
        }
        if (!everyHeader)
            continue;
        if (domainGrants(rule.domain, key))
            return true;
    }
    return false;
}

void PolicyFile::clearRules() {
    accessRules.clear();
    headerRules.clear();
}

void PolicyFile::addWaiting(UrlAccessCheck* check) {
    check->nextPending = nullptr;
    if (m_waitingTail != nullptr)
        m_waitingTail->nextPending = check;
    else
        m_waitingHead = check;
    m_waitingTail = check;
}

UrlAccessCheck* PolicyFile::takeWaiting() {
    UrlAccessCheck* head = m_waitingHead;
    m_waitingHead = nullptr;
    m_waitingTail = nullptr;
    return head;
}
