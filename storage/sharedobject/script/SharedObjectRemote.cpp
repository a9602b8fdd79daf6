// The remote members of SharedObject: getRemote, and the arguments send
// writes through the engine object.
#include "PlayerLibraryConstants.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectNative.h"
#include "storage/sharedobject/SharedObjectNativeSupport.h"
#include "storage/sharedobject/script/BoundSharedObject.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorCannotCreateRemote = 2134;
constexpr int32_t kErrorNetworkingNotAllowed = 2146;
// The allow-networking mode that forbids all networking.
constexpr int32_t kNoNetworkingMode = 2;

ScriptAtom remoteLegacyString(CorePlayer* player, Nerith::String* text) {
    const Nerith::UTF8Text utf8(text);
    return player->cStringToStringAtom(utf8.c_str(), player->getContentVersion());
}

}  // namespace

Nerith::ScriptInstance* SharedObjectClass::getRemote(Nerith::String* name, Nerith::String* remotePath,
                                                     Nerith::TaggedValue persistence, bool secure) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (name == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                          {toplevel->errorArg("name")});
    const bool isBoolean = Nerith::isBooleanValue(persistence);
    const bool isString = Nerith::isStringValue(persistence) && Nerith::stringOf(persistence) != nullptr;
    if (!isBoolean && !isString)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorParameterOfWrongType,
                                          {toplevel->errorArg("2"), toplevel->errorArg("String or Boolean")});
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfClass(this);
    if (player->getAllowNetworking() == kNoNetworkingMode)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorNetworkingNotAllowed,
                                          {toplevel->errorArg(callerContext(player)->getUrl()),
                                           toplevel->errorArg("SharedObject.getRemote"),
                                           toplevel->errorArg(player->getAllowNetworkingName())});
    SharedObjectList& list = *player->sharedObjects();
    list.setRecordFactory(&createSharedObjectRecord);

    // The wrapper, then name, remote path, persistence and secure.
    ScriptAtom arguments[5];
    arguments[1] = remoteLegacyString(player, name);
    arguments[2] = remotePath != nullptr ? remoteLegacyString(player, remotePath) : ScriptAtom::undefined();
    arguments[3] = isString ? remoteLegacyString(player, Nerith::stringOf(persistence))
                            : ScriptAtom::boolean(persistence == Nerith::kTrueValue);
    arguments[4] = secure ? ScriptAtom::boolean(true) : ScriptAtom::undefined();
    ScriptAtom found;
    sharedObjectNative(player, kSharedObjectFindRemote, ScriptAtom::undefined(), 4, arguments + 1, &found);
    if (ScriptObject* existing = found.objectValue()) {
        auto* object = static_cast<PlayerSharedObject*>(existing->auxiliaryData()->nativeData());
        if (object != nullptr && object->getScriptObject() != nullptr)
            return static_cast<SharedObjectObject*>(object->getScriptObject());
    }

    auto* instance = static_cast<SharedObjectObject*>(constructNoArguments());
    ScriptObject* legacy = player->newScriptObject(0);
    instance->bind(legacy);
    ScriptObject* wrapper = player->newScriptObject(0);
    wrapper->setNativeGCData(instance->toValue());
    arguments[0] = ScriptAtom::ofObject(wrapper);
    ScriptAtom created;
    sharedObjectNative(player, kSharedObjectCreateRemote, ScriptAtom::ofObject(legacy), 5, arguments,
                       &created);
    if (!created.isBoolean() || !created.booleanValue())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorCannotCreateRemote);
    return instance;
}

void SharedObjectObject::sendArguments(const Nerith::TaggedValue* arguments, uint32_t count) {
    PlayerSharedObject* object = engineObject();
    if (object != nullptr && !object->isLocalOnly())
        static_cast<BoundSharedObject*>(object)->sendArguments(arguments, count);
}

}  // namespace PlayerScript
