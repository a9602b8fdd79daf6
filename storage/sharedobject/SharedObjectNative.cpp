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
#include "storage/sharedobject/RemoteSharedObjects.h"
#include "storage/sharedobject/SharedObjectFile.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectNativeSupport.h"
#include "storage/sharedobject/SharedObjectPaths.h"
#include "vm/core/NotBuiltYet.h"

namespace {

void findLocal(CorePlayer* player, int32_t argc, const ScriptAtom* argv, ScriptAtom* result) {
    result->setNull();
    SecurityContext* context = callerContext(player);
    StringArgument name(player, argc, argv, 0);
    StringArgument localPath(player, argc, argv, 1);
    const bool secure = argumentIsTrue(player, argc, argv, 2);
    if (!mayUseLocalObjects(player, context) || name.get() == nullptr || !mayBeSecure(context, secure))
        return;
    SharedObjectPaths paths;
    if (!buildSharedObjectPaths(*player->sharedObjects(),
                                requestFor(context, name.get(), localPath.get(), secure, false), paths))
        return;
    PlayerSharedObject* found = findLiveSharedObject(
        player, [&] { return player->sharedObjects()->findSharedObject(paths.key.c_str(), secure); });
    if (found != nullptr)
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
    if (legacy == nullptr || !mayUseLocalObjects(player, context) || name.get() == nullptr ||
        !mayBeSecure(context, secure) ||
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

// The wrapper a script SharedObject passes first when it creates its
// engine object; null (and a content error) when the first argument is no
// such wrapper.
ScriptObject* scriptWrapperOf(CorePlayer* player, int32_t argc, const ScriptAtom* argv) {
    ScriptObject* wrapper = argc > 0 ? argv[0].objectValue() : nullptr;
    if (wrapper == nullptr || wrapper->kind() != kObjectKindVmValue) {
        player->setContentError();
        return nullptr;
    }
    if (player->sharedObjects()->recordFactory() == nullptr)
        Nerith::notBuiltYet("shared objects of script instances without the SharedObject class");
    return wrapper;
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
            ScriptObject* wrapper = scriptWrapperOf(player, argc, argv);
            if (wrapper == nullptr)
                return;
            createLocal(player, thisObject.objectValue(), wrapper, argc, argv, result);
            return;
        }
        case kSharedObjectDeleteAll:
        case kSharedObjectDiskUsage:
            domainOperation(player, method, argc, argv, result);
            return;
        case kSharedObjectFindRemote:
            findRemoteSharedObject(player, argc, argv, result);
            return;
        case kSharedObjectCreateRemote: {
            ScriptObject* wrapper = scriptWrapperOf(player, argc, argv);
            if (wrapper == nullptr)
                return;
            createRemoteSharedObject(player, thisObject.objectValue(), wrapper, argc, argv, result);
            return;
        }
        case kSharedObjectCreateRemoteLegacy:
            createRemoteSharedObject(player, argc > 0 ? argv[0].objectValue() : nullptr, nullptr, argc, argv,
                                     result);
            return;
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
        case kSharedObjectSend:
            // The script class writes its own arguments (sendArguments).
            sendRemoteArguments(*object, argc, argv);
            return;
        case kSharedObjectConnect:
            connectRemoteSharedObject(*object, argc, argv, result);
            return;
        case kSharedObjectSetFrameRate:
            setRemoteFrameRate(*object, argc > 0 ? player->atomToNumber(argv[0], 0) : 0);
            return;
        default:
            return;
    }
}
