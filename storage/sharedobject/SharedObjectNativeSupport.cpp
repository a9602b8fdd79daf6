#include "storage/sharedobject/SharedObjectNativeSupport.h"

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "memory/GC.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/util/PlayerCString.h"
#include "storage/sharedobject/PlayerSharedObject.h"

StringArgument::StringArgument(CorePlayer* player, int32_t argc, const ScriptAtom* argv, int32_t index)
    : m_text(index < argc && argv[index].isString() ? player->atomToCString(argv[index]) : nullptr) {}

StringArgument::~StringArgument() {
    TXgc::systemFree(m_text);
}

SecurityContext* callerContext(CorePlayer* player) {
    if (SecurityContext* current = player->currentSecurityContext())
        return current;
    if (SecurityContext* global = player->globalSecurityContext())
        return global;
    return player->securityContexts().getApplicationContext(player->gc());
}

PlayerSharedObject* sharedObjectOf(ScriptAtom thisObject) {
    ScriptObject* legacy = thisObject.objectValue();
    if (legacy == nullptr || legacy->kind() != kObjectKindSharedObject)
        return nullptr;
    return static_cast<PlayerSharedObject*>(legacy->auxiliaryData()->nativeData());
}

bool argumentIsTrue(CorePlayer* player, int32_t argc, const ScriptAtom* argv, int32_t index) {
    return index < argc && player->atomToBool(argv[index]);
}

SharedObjectPathRequest requestFor(SecurityContext* context, const char* name, const char* localPath,
                                   bool secure, bool needRoots) {
    SharedObjectPathRequest request;
    request.contentUrl = context->getUrl();
    request.applicationContext = context->isApplicationContext();
    request.localWithNetwork = context->getSandboxType() == SecurityContext::kLocalWithNetwork;
    request.name = name;
    request.localPath = localPath;
    request.secure = secure;
    request.needRoots = needRoots;
    return request;
}

bool mayBeSecure(SecurityContext* context, bool secure) {
    return !secure || playerSkipPrefixNoCase(context->getUrl(), "https:") != nullptr;
}

void reportCreateFailed(CorePlayer* player) {
    ScriptObject* global = player->legacyGlobal(0).objectValue();
    if (global == nullptr)
        return;
    ScriptMember* system = global->findMemberByName("System");
    ScriptObject* target = system != nullptr && system->value.atom().objectValue() != nullptr
                               ? system->value.atom().objectValue()
                               : global;
    ScriptObject* info = player->newScriptObject(0);
    ScriptAtom infoAtom = ScriptAtom::ofObject(info);
    info->setStringMember("code", "SharedObject.Failed");
    info->setStringMember("level", "error");
    info->setStringMember("description", "Could not create shared object.");
    player->legacyStack(0).push(infoAtom);
    player->callFunction(target, nullptr,
                         player->cStringToStringAtom("onStatus", player->getContentVersion()), 1, false,
                         nullptr, 0, false);
    player->legacyStack(0).pop();
}

bool mayUseLocalObjects(CorePlayer* player, SecurityContext* context) {
    if (player->getAllowNetworking() == kNoNetworking && !context->isApplicationContext())
        return false;
    return player->isLocalStorageAllowed(context);
}

PlayerSharedObject* findLiveSharedObject(CorePlayer* player, const std::function<PlayerSharedObject*()>& find) {
    if (find() == nullptr)
        return nullptr;
    player->gc()->zct().reap(true);
    return find();
}
