// The remote members of SharedObject: getRemote, and the arguments send
// writes through the engine object.
#include "PlayerLibraryConstants.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContext.h"
#include "net/script/NetConnectionObject.h"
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
    arguments[1] = legacyString(player, name);
    arguments[2] = remotePath != nullptr ? legacyString(player, remotePath) : ScriptAtom::undefined();
    arguments[3] = isString ? legacyString(player, Nerith::stringOf(persistence))
                            : ScriptAtom::boolean(persistence == Nerith::kTrueValue);
    arguments[4] = secure ? ScriptAtom::boolean(true) : ScriptAtom::undefined();
    return findOrCreate(player, kSharedObjectFindRemote, kSharedObjectCreateRemote, arguments, 4,
                        kErrorCannotCreateRemote);
}

Nerith::TaggedValue SharedObjectObject::invokeConnect(Nerith::ScriptInstance* connection,
                                                     Nerith::TaggedValue parameters) {
    ScriptAtom arguments[2];
    if (connection != nullptr &&
        PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::NetConnection::kClassId)->isInstance(
            connection->toValue()))
        arguments[0] = ScriptAtom::ofObject(static_cast<NetConnectionObject*>(connection)->connectionBridge());
    else
        arguments[0] = legacyArgument(connection != nullptr ? connection->toValue() : Nerith::kNullObjectValue);
    arguments[1] = legacyArgument(parameters);
    return invokeLegacy(kSharedObjectConnect, arguments, 2);
}

void SharedObjectObject::sendArguments(const Nerith::TaggedValue* arguments, uint32_t count) {
    PlayerSharedObject* object = engineObject();
    if (object != nullptr && !object->isLocalOnly())
        static_cast<BoundSharedObject*>(object)->sendArguments(arguments, count);
}

}  // namespace PlayerScript
