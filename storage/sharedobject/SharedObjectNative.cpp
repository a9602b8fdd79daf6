#include "storage/sharedobject/SharedObjectNative.h"

#include <cstring>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/util/PlayerCString.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectFile.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectPaths.h"
#include "vm/core/NotBuiltYet.h"

namespace {

// The 8-bit text of a string argument, freed at the end of the scope; null
// for a missing argument or one that is no string.
class StringArgument {
public:
    StringArgument(CorePlayer* player, int32_t argc, const ScriptAtom* argv, int32_t index)
        : m_text(index < argc && argv[index].isString() ? player->atomToCString(argv[index]) : nullptr) {}
    ~StringArgument() { TXgc::systemFree(m_text); }
    StringArgument(const StringArgument&) = delete;
    StringArgument& operator=(const StringArgument&) = delete;
    const char* get() const { return m_text; }

private:
    char* m_text;
};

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

// A secure object needs content loaded over https.
bool mayBeSecure(SecurityContext* context, bool secure) {
    return !secure || playerSkipPrefixNoCase(context->getUrl(), "https:") != nullptr;
}

// "SharedObject.Failed" to "onStatus" of the legacy global object's
// "System" member when it is an object, else of the global object.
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

void findLocal(CorePlayer* player, int32_t argc, const ScriptAtom* argv, ScriptAtom* result) {
    result->setNull();
    SecurityContext* context = callerContext(player);
    StringArgument name(player, argc, argv, 0);
    StringArgument localPath(player, argc, argv, 1);
    const bool secure = argumentIsTrue(player, argc, argv, 2);
    if (name.get() == nullptr || !mayBeSecure(context, secure))
        return;
    SharedObjectPaths paths;
    if (!buildSharedObjectPaths(*player->sharedObjects(),
                                requestFor(context, name.get(), localPath.get(), secure, false), paths))
        return;
    if (PlayerSharedObject* found = player->sharedObjects()->findSharedObject(paths.key.c_str(), secure))
        *result = ScriptAtom::ofObject(found->legacyObject());
}

// Creates the object that `legacy` stands for; `scriptWrapper` (or null)
// wraps the script instance it serves.
void createLocal(CorePlayer* player, ScriptObject* legacy, ScriptObject* scriptWrapper, int32_t argc,
                 const ScriptAtom* argv, ScriptAtom* result) {
    result->setBool(false);
    SecurityContext* context = callerContext(player);
    StringArgument name(player, argc, argv, 1);
    StringArgument localPath(player, argc, argv, 2);
    const bool secure = argumentIsTrue(player, argc, argv, 3);
    SharedObjectList& list = *player->sharedObjects();
    SharedObjectPaths paths;
    if (legacy == nullptr || name.get() == nullptr || !mayBeSecure(context, secure) ||
        !buildSharedObjectPaths(list, requestFor(context, name.get(), localPath.get(), secure, true),
                                paths)) {
        reportCreateFailed(player);
        return;
    }
    PlayerSharedObject* object = scriptWrapper != nullptr
                                     ? list.recordFactory()(player, legacy, scriptWrapper)
                                     : new PlayerSharedObject(player, legacy);
    object->key = paths.key;
    // The name as given, without one leading "/".
    object->name.assign(name.get()[0] == '/' ? name.get() + 1 : name.get());
    object->fullPath = paths.fullPath;
    object->oldLocationFile = paths.oldLocationFile;
    object->filePath = paths.filePath;
    object->existingFile = paths.existingFile;
    object->oldDomainFolder = paths.oldDomainFolder;
    object->domainFolder = paths.domainFolder;
    object->flags = PlayerSharedObject::kPersistentOnDevice | PlayerSharedObject::kLocalOnly |
                    (secure ? PlayerSharedObject::kSecure : 0);
    object->contentUrl.assign(context->getUrl());
    object->applicationContext = context->isApplicationContext();
    legacy->setNativeData(object);
    legacy->setKind(kObjectKindSharedObject);
    list.insert(object);
    object->resetData(false);
    readSharedObjectFile(*object, paths.unescapedOldLocationFile.c_str());
    // What was read is the image later changes are compared with.
    const uint8_t modified = object->modified;
    object->takeSnapshot();
    object->modified = modified;
    result->setBool(true);
}

void domainOperation(CorePlayer* player, int32_t method, int32_t argc, const ScriptAtom* argv,
                     ScriptAtom* result) {
    SecurityContext* context = callerContext(player);
    StringArgument url(player, argc, argv, 0);
    if (!context->isApplicationContext() || url.get() == nullptr)
        return;
    const char* text = url.get();
    // "http://a." names the domain after the two characters.
    ZarvoString fixed(text);
    if (strncmp(text, "http://", 7) == 0 && text[7] == 'a' && text[8] == '.') {
        fixed.assign("http://");
        fixed.append(text + 9);
    }
    SharedObjectList& list = *player->sharedObjects();
    if (method == kSharedObjectDeleteAll)
        list.deleteAllSharedObjects(fixed.c_str(), false);
    result->setInt(player, list.getSharedObjectDiskUsage(fixed.c_str(), false));
}

}  // namespace

void sharedObjectNative(CorePlayer* player, int32_t method, ScriptAtom thisObject, int32_t argc,
                        const ScriptAtom* argv, ScriptAtom* result) {
    result->setUndefined();
    switch (method) {
        case kSharedObjectFindLocal:
            findLocal(player, argc, argv, result);
            return;
        case kSharedObjectCreateLocalLegacy:
            createLocal(player, argc > 0 ? argv[0].objectValue() : nullptr, nullptr, argc, argv, result);
            return;
        case kSharedObjectCreateLocal: {
            ScriptObject* wrapper = argc > 0 ? argv[0].objectValue() : nullptr;
            if (wrapper == nullptr || wrapper->kind() != kObjectKindVmValue) {
                player->setContentError();
                return;
            }
            if (player->sharedObjects()->recordFactory() == nullptr)
                Nerith::notBuiltYet("shared objects of script instances without the SharedObject class");
            createLocal(player, thisObject.objectValue(), wrapper, argc, argv, result);
            return;
        }
        case kSharedObjectDeleteAll:
        case kSharedObjectDiskUsage:
            domainOperation(player, method, argc, argv, result);
            return;
        case kSharedObjectFindRemote:
        case kSharedObjectCreateRemote:
        case kSharedObjectCreateRemoteLegacy:
        case kSharedObjectConnect:
        case kSharedObjectSend:
        case kSharedObjectSetFrameRate:
            Nerith::notBuiltYet("remote shared objects");
        default:
            break;
    }
    PlayerSharedObject* object = sharedObjectOf(thisObject);
    if (object == nullptr)
        return;
    switch (method) {
        case kSharedObjectFlush: {
            const double minimum = argc > 0 ? player->atomToNumber(argv[0], 0) : 0;
            if (object->isPersistentOnDevice())
                result->setBool(object->flush(minimum > 0 ? minimum : 0, false));
            return;
        }
        case kSharedObjectClose:
            object->close();
            return;
        case kSharedObjectSize:
            result->setInt(player, object->getSize());
            return;
        case kSharedObjectClear:
            object->clear();
            return;
        default:
            return;
    }
}
