// LocalConnection (class 2200): legacy script's local connections. A
// connection listens under a name; another sends a method call to a name;
// the receiver's "allowDomain" (or "allowInsecureDomain") decides by the
// sender's domain whether the call runs. Messages go through the player's
// LocalConnectionManager of the connection's kind (net/local/) and are
// encoded as AMF0 values: target name, sender domain, the sender's fields
// the target's protocol version knows, method name, then the arguments.
#include "legacy/natives/LocalConnectionNatives.h"

#include <strings.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "legacy/ActionScriptStack.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "net/local/LocalConnectionManager.h"
#include "net/local/PlatformLocalConnectionMemory.h"
#include "net/security/UrlDomainKey.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoString.h"
#include "storage/amf/Amf0Serializer.h"

namespace {

enum LocalConnectionMethod : intptr_t {
    kLocalConnect = 0,
    kLocalSend = 1,
    kLocalClose = 2,
    kLocalDomain = 3,
    kLocalGetIsPerUser = 4,
    kLocalSetIsPerUser = 5,
    kLocalConstruct = 6,
};

constexpr uint8_t kNativeKindLocalConnection = 40;
constexpr int32_t kLocalNetworkingNone = 2;
constexpr int32_t kConsoleIsPerUserLocked = 102;

const char* const kReservedMethodNames[] = {
    "connect", "send", "close", "domain", "allowDomain", "allowInsecureDomain", "onStatus"};

// The object behind a record, cleared when the object dies: listeners and
// queued sends may outlive it.
using LocalObjectToken = std::shared_ptr<ScriptObject*>;

struct LocalConnectionRecord {
    CorePlayer* player;
    LocalObjectToken object;
    bool isPerUser = false;
    bool used = false;
    bool registered = false;
    // Compared, never followed, once the connection is unregistered.
    LocalConnectionListener* listener = nullptr;
};

struct PlayerLocalManagers {
    std::unique_ptr<LocalConnectionManager> global;
    std::unique_ptr<LocalConnectionManager> perUser;
};

// Every player's managers (main thread only).
std::map<CorePlayer*, PlayerLocalManagers>& playerManagers() {
    static std::map<CorePlayer*, PlayerLocalManagers> table;
    return table;
}

LocalConnectionManager* localManagerOf(CorePlayer* player, bool perUser, bool create) {
    auto& table = playerManagers();
    auto found = table.find(player);
    if (found == table.end()) {
        if (!create)
            return nullptr;
        found = table.emplace(player, PlayerLocalManagers{}).first;
    }
    std::unique_ptr<LocalConnectionManager>& manager = perUser ? found->second.perUser : found->second.global;
    if (manager == nullptr && create)
        manager = std::make_unique<LocalConnectionManager>(
            std::make_unique<PlatformLocalConnectionMemory>(perUser));
    return manager.get();
}

std::string localTextOf(CorePlayer* player, ScriptAtom value) {
    char* text = player->atomToCString(value);
    std::string result = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return result;
}

ScriptAtom localStringAtom(CorePlayer* player, const std::string& text) {
    ScriptAtom atom;
    atom.setCString(player, text.c_str(), player->getContentVersion());
    return atom;
}

bool isReservedMethodName(const std::string& method) {
    for (const char* reserved : kReservedMethodNames) {
        if (strcasecmp(method.c_str(), reserved) == 0)
            return true;
    }
    return false;
}

// The context's domain: "localhost" for local files, else its URL's host,
// without its first label in super-domain form when it has three or more.
std::string localContextDomainName(const SecurityContext* context, bool exact) {
    if (context == nullptr)
        return "";
    const UrlResolution& url = context->getUrlResolution();
    if (url.kind == kUrlLocalFile)
        return "localhost";
    ZarvoString key;
    urlDomainKey(url, exact, key);
    return key.c_str() != nullptr ? key.c_str() : "";
}

bool localUrlIsSecure(const SecurityContext* context) {
    const char* url = context != nullptr ? context->getUrl() : nullptr;
    return url != nullptr && strncasecmp(url, "https:", 6) == 0;
}

// ---- Receiving --------------------------------------------------------------

struct LocalConnectionHeader {
    int32_t version = 0;
    std::string domain;
    std::string methodName;
    bool senderUsesExactDomain = false;
    bool senderIsSecure = true;
    int32_t senderSandboxType = 1;
    int32_t senderSwfVersion = 0;
    std::string senderPath;
};

// Reads the header's values; false for a value of the wrong kind (the
// reader is left at the first argument).
bool parseLocalConnectionHeader(Amf0Serializer& reader, CorePlayer* player, LocalConnectionHeader& header) {
    ScriptAtom value;
    auto next = [&]() { return reader.inputError() ? -1 : reader.readValue(&value, false); };
    if (next() != kAmf0String || next() != kAmf0String)
        return false;
    header.domain = localTextOf(player, value);
    int marker = next();
    if (marker == kAmf0String) {
        header.version = 6;
        header.methodName = localTextOf(player, value);
        return !reader.inputError();
    }
    if (marker != kAmf0Boolean)
        return false;
    header.senderUsesExactDomain = value == ScriptAtom::boolean(true);
    if (next() != kAmf0Boolean)
        return false;
    header.senderIsSecure = value == ScriptAtom::boolean(true);
    marker = next();
    if (marker == kAmf0String) {
        header.version = 7;
        header.methodName = localTextOf(player, value);
        return !reader.inputError();
    }
    header.version = 8;
    if (marker != kAmf0Number)
        return false;
    header.senderSandboxType = player->atomToInt(value);
    if (header.domain.compare(0, 4, "app#") == 0)
        header.senderSandboxType = SecurityContext::kApplication;
    if (next() != kAmf0Number)
        return false;
    header.senderSwfVersion = player->atomToInt(value);
    if (header.senderSandboxType == SecurityContext::kLocalWithFile) {
        if (next() != kAmf0String)
            return false;
        header.senderPath = localTextOf(player, value);
    }
    marker = next();
    if (marker != kAmf0String) {
        header.version = 9;
        if (marker != kAmf0Number)
            return false;
        marker = next();
    }
    if (marker != kAmf0String)
        return false;
    header.methodName = localTextOf(player, value);
    return !reader.inputError();
}

// Whether the receiver takes the call (its allowDomain-kind method, else
// the sandbox and domain rules).
bool localSenderAllowed(CorePlayer* player, ScriptObject* receiver, LocalConnectionHeader& header,
                        const SecurityContext* r) {
    const bool domainIsLocalhost = header.domain == "localhost";
    const char* method = "allowDomain";
    bool secureCheck = true;
    bool insecurePath = false;
    if (!header.senderUsesExactDomain && r != nullptr && !r->usesExactDomain()) {
        if (header.version > 6 && !domainIsLocalhost) {
            UrlResolution url;
            ZarvoString key;
            if (url.set(("http://" + header.domain).c_str())) {
                urlDomainKey(url, false, key);
                header.domain = key.c_str() != nullptr ? key.c_str() : "";
            }
        }
        secureCheck = false;
    } else if (r == nullptr || localUrlIsSecure(r)) {
        if (!header.senderIsSecure) {
            insecurePath = !domainIsLocalhost || (r != nullptr && r->swfVersion() > 7);
            if (insecurePath && (r == nullptr || r->usesExactDomain()))
                method = "allowInsecureDomain";
        }
    }
    const int32_t t = r != nullptr ? int32_t(r->getSandboxType()) : 0;
    int32_t s = header.senderSandboxType;
    const ScriptAtom name = player->cStringToStringAtom(method, player->getContentVersion());
    ScriptAtom found;
    if (player->getMember(receiver, name, &found, 0, nullptr) && !found.isUndefined()) {
        const ScriptAtom domain = localStringAtom(player, header.domain);
        const ScriptAtom answer = callScript(player, receiver, nullptr, name, &domain, 1);
        if (!player->atomToBool(answer))
            return false;
        if (header.version < 8)
            return true;
        if ((s == 1 && t == 2) || (s == 2 && t == 1) || (s == 1 && t == 0))
            return false;
        return s != 0 || t != 1;
    }
    const bool versionBelow8 = header.version < 8;
    bool answer = false;
    if (versionBelow8 && !domainIsLocalhost)
        s = 0;
    else if (versionBelow8)
        answer = true;
    if (insecurePath || answer)
        return answer;
    if (header.version == 6 && secureCheck)
        return false;
    if (!versionBelow8 && s == SecurityContext::kLocalTrusted)
        return true;
    if (s == t) {
        if (s != 0)
            return true;
        return strcasecmp(localContextDomainName(r, secureCheck).c_str(), header.domain.c_str()) == 0;
    }
    return false;
}

class LegacyLocalListener final : public LocalConnectionListener {
public:
    LegacyLocalListener(std::string name, int32_t sandboxType, CorePlayer* player, LocalObjectToken object)
        : LocalConnectionListener(std::move(name), sandboxType),
          m_player(player),
          m_object(std::move(object)) {}

    void receive(const uint8_t* bytes, int32_t length) override {
        if (ScriptObject* receiver = *m_object)
            receiveLocalConnectionMessage(m_player, receiver, bytes, length);
    }

private:
    CorePlayer* m_player;
    LocalObjectToken m_object;
};

// ---- Sending ----------------------------------------------------------------

class LegacyLocalSend final : public LocalConnectionSend {
public:
    LegacyLocalSend(std::vector<uint8_t> bytes, int32_t targetVersion, SecurityContext* sender,
                    CorePlayer* player, LocalObjectToken object)
        : LocalConnectionSend(std::move(bytes), targetVersion, sender->swfVersion(),
                              int32_t(sender->getSandboxType())),
          m_player(player),
          m_object(std::move(object)) {}

    void reportStatus(bool success) override {
        ScriptObject* sender = *m_object;
        if (sender == nullptr || m_player->isClosing())
            return;
        CorePlayer* player = m_player;
        SecurityContext* saved = player->currentSecurityContext();
        player->setCurrentSecurityContext(sender->securityContext());
        ScriptObject* info = player->newScriptObject(0);
        info->setMemberByName("level", localStringAtom(player, success ? "status" : "error"), 0);
        const ScriptAtom argument = ScriptAtom::ofObject(info);
        const ScriptAtom onStatus = player->cStringToStringAtom("onStatus", player->getContentVersion());
        callScript(player, sender, nullptr, onStatus, &argument, 1);
        player->setCurrentSecurityContext(saved);
    }

private:
    CorePlayer* m_player;
    LocalObjectToken m_object;
};

std::vector<uint8_t> encodeLocalConnectionMessage(NativeCallInfo* call, const std::string& target,
                                                  SecurityContext* sender, int32_t version,
                                                  const std::string& method) {
    CorePlayer* player = call->player;
    Amf0Serializer writer(player, false);
    const bool exact = version >= 2;
    writer.writeValue(localStringAtom(player, target), false);
    writer.writeValue(localStringAtom(player, localContextDomainName(sender, exact)), false);
    if (version >= 2) {
        writer.writeValue(ScriptAtom::boolean(sender->usesExactDomain()), false);
        writer.writeValue(ScriptAtom::boolean(localUrlIsSecure(sender)), false);
    }
    if (version >= 3) {
        ScriptAtom number;
        number.setInt(player, int32_t(sender->getSandboxType()));
        writer.writeValue(number, false);
        number.setInt(player, sender->swfVersion());
        writer.writeValue(number, false);
        if (sender->getSandboxType() == SecurityContext::kLocalWithFile) {
            const char* path = sender->getUrlResolution().path.c_str();
            writer.writeValue(localStringAtom(player, path != nullptr ? path : ""), false);
        }
    }
    if (version >= 4) {
        ScriptAtom zero;
        zero.setInt(player, 0);
        writer.writeValue(zero, false);
    }
    writer.writeValue(localStringAtom(player, method), false);
    for (int32_t index = call->argc - 1; index >= 2; index--)
        writer.writeValue(call->argv[index], false);
    if (writer.outputError())
        return {};
    const uint8_t* bytes = writer.buffer().data();
    return std::vector<uint8_t>(bytes, bytes + writer.buffer().position());
}

// ---- The methods ------------------------------------------------------------

void freeLocalConnectionRecord(ScriptObject*, void* data) {
    auto* record = static_cast<LocalConnectionRecord*>(data);
    *record->object = nullptr;
    if (record->registered) {
        if (LocalConnectionManager* manager = localManagerOf(record->player, record->isPerUser, false))
            manager->removeConnection(record->listener);
    }
    delete record;
}

ScriptAtom localConnect(NativeCallInfo* call, ScriptObject* object, LocalConnectionRecord* record) {
    CorePlayer* player = call->player;
    if (player->getAllowNetworking() == kLocalNetworkingNone || call->argc < 1 || !call->argv[0].isString())
        return ScriptAtom::boolean(false);
    const std::string name = localTextOf(player, call->argv[0]);
    if (name.empty() || name.find(':') != std::string::npos)
        return ScriptAtom::boolean(false);
    SecurityContext* context = object->securityContext();
    std::string fullName = name;
    if (name[0] != '_') {
        const std::string domain = localContextDomainName(context, false);
        if (domain.empty())
            return ScriptAtom::boolean(false);
        fullName = domain + ":" + name;
    }
    LocalConnectionManager* manager = localManagerOf(player, record->isPerUser, true);
    if (manager == nullptr)
        return ScriptAtom::undefined();
    record->used = true;
    if (record->registered)
        return ScriptAtom::boolean(false);
    const int32_t sandbox = context != nullptr ? int32_t(context->getSandboxType()) : 0;
    auto listener = std::make_unique<LegacyLocalListener>(fullName, sandbox, player, record->object);
    LocalConnectionListener* made = listener.get();
    if (!manager->addConnection(std::move(listener), sandbox))
        return ScriptAtom::boolean(false);
    record->listener = made;
    record->registered = true;
    return ScriptAtom::boolean(true);
}

ScriptAtom localSend(NativeCallInfo* call, ScriptObject* object, LocalConnectionRecord* record) {
    CorePlayer* player = call->player;
    if (player->getAllowNetworking() == kLocalNetworkingNone || call->argc < 2)
        return ScriptAtom::boolean(false);
    const std::string name = call->argv[0].isString() ? localTextOf(player, call->argv[0]) : "";
    const std::string method = call->argv[1].isString() ? localTextOf(player, call->argv[1]) : "";
    if (isReservedMethodName(method))
        return ScriptAtom::boolean(false);
    SecurityContext* sender = object->securityContext();
    const std::string superDomain = localContextDomainName(sender, false);
    if (name.empty() || method.empty() || superDomain.empty())
        return ScriptAtom::boolean(false);
    const std::string target =
        name.find(':') != std::string::npos || name[0] == '_' ? name : superDomain + ":" + name;
    LocalConnectionManager* manager = localManagerOf(player, record->isPerUser, true);
    if (manager == nullptr || sender == nullptr)
        return ScriptAtom::undefined();
    record->used = true;
    const int32_t version =
        manager->memory().listenerVersion(target.c_str(), int32_t(sender->getSandboxType()));
    std::vector<uint8_t> bytes = encodeLocalConnectionMessage(call, target, sender, version, method);
    if (bytes.empty() || bytes.size() > size_t(LocalConnectionMemory::kMaxMessageLength))
        return ScriptAtom::boolean(false);
    return ScriptAtom::boolean(manager->queueSend(
        std::make_unique<LegacyLocalSend>(std::move(bytes), version, sender, player, record->object)));
}

}  // namespace

void receiveLocalConnectionMessage(CorePlayer* player, ScriptObject* receiver, const uint8_t* bytes,
                                   int32_t length) {
    SecurityContext* context = receiver->securityContext();
    SecurityContext* saved = player->currentSecurityContext();
    player->setCurrentSecurityContext(context);
    Amf0Serializer reader(bytes, length, player, false);
    LocalConnectionHeader header;
    if (parseLocalConnectionHeader(reader, player, header) &&
        localSenderAllowed(player, receiver, header, context)) {
        // The arguments came last first: each goes on the legacy stack as
        // it is read (where the collector sees it), the first argument
        // ending on top.
        const ScriptAtom method =
            player->cStringToStringAtom(header.methodName.c_str(), player->getContentVersion());
        ActionScriptStack& stack = player->legacyStack(0);
        const uint32_t top = stack.top();
        int32_t count = 0;
        while (reader.buffer().position() < length) {
            ScriptAtom value;
            reader.readValue(&value, false);
            if (reader.inputError())
                break;
            stack.push(value);
            count++;
        }
        if (player->callFunction(receiver, nullptr, method, count, false, nullptr, 0, false) == 1)
            player->processActionQueues(0);
        stack.popTo(top);
    }
    player->setCurrentSecurityContext(saved);
}

void pollLocalConnections(CorePlayer* player) {
    auto found = playerManagers().find(player);
    if (found == playerManagers().end())
        return;
    // A receiver's script may make the other kind's manager: both are found
    // again after each poll.
    if (LocalConnectionManager* global = localManagerOf(player, false, false))
        global->poll();
    if (LocalConnectionManager* perUser = localManagerOf(player, true, false))
        perUser->poll();
}

void releaseLocalConnections(CorePlayer* player) {
    auto found = playerManagers().find(player);
    if (found == playerManagers().end())
        return;
    PlayerLocalManagers released = std::move(found->second);
    playerManagers().erase(found);
}

LocalConnectionManager* localConnectionManagerOf(CorePlayer* player, bool perUser) {
    return localManagerOf(player, perUser, false);
}

void LocalConnectionNatives::dispatch(NativeCallInfo* call) {
    if (call->methodIndex == kLocalConstruct) {
        if (call->construct) {
            auto* record =
                new LocalConnectionRecord{call->player, std::make_shared<ScriptObject*>(thisObject(call))};
            adoptNativeRecord(call, kNativeKindLocalConnection, record, &freeLocalConnectionRecord);
        }
        return;
    }
    ScriptObject* object = nativeThis(call, kNativeKindLocalConnection);
    if (object == nullptr)
        return;
    auto* record = static_cast<LocalConnectionRecord*>(object->auxiliaryData()->nativeData());
    CorePlayer* player = call->player;
    switch (call->methodIndex) {
        case kLocalConnect:
            call->result = localConnect(call, object, record);
            return;
        case kLocalSend:
            call->result = localSend(call, object, record);
            return;
        case kLocalClose: {
            LocalConnectionManager* manager = localManagerOf(player, record->isPerUser, true);
            record->used = true;
            const bool removed =
                manager != nullptr && record->registered && manager->removeConnection(record->listener);
            record->registered = false;
            record->listener = nullptr;
            call->result.setBool(removed);
            return;
        }
        case kLocalDomain: {
            const SecurityContext* context = object->securityContext();
            const bool exact = context == nullptr || context->usesExactDomain();
            call->result = localStringAtom(player, localContextDomainName(context, exact));
            return;
        }
        case kLocalGetIsPerUser:
            call->result.setBool(record->isPerUser);
            return;
        case kLocalSetIsPerUser: {
            const bool value = call->argc >= 1 && player->atomToBool(call->argv[0]);
            if (value == record->isPerUser)
                return;
            if (record->used) {
                player->sendDebuggerNotice(kConsoleIsPerUserLocked);
                return;
            }
            record->isPerUser = value;
            return;
        }
        default:
            return;
    }
}
