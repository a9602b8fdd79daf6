#include "storage/sharedobject/script/SharedObjectObject.h"

#include "PlayerLibraryConstants.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/ScriptAtomConversions.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectNative.h"
#include "storage/sharedobject/script/BoundSharedObject.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

constexpr int32_t kErrorCannotCreate = 2134;
constexpr int32_t kErrorInvalidSharedObject = 2159;
// The legacy SharedObject class's native methods are the engine's
// operations.
constexpr int32_t kLegacySharedObjectClass = 2106;

// The three legacy arguments of find and bind: the name, the local path
// (undefined when null) and the secure flag (undefined when false).
void legacyIdentity(CorePlayer* player, Nerith::String* name, Nerith::String* localPath, bool secure,
                    ScriptAtom* out) {
    out[0] = SharedObjectClass::legacyString(player, name);
    out[1] = localPath != nullptr ? SharedObjectClass::legacyString(player, localPath)
                                  : ScriptAtom::undefined();
    out[2] = secure ? ScriptAtom::boolean(true) : ScriptAtom::undefined();
}

}  // namespace

// ---- SharedObjectClass ----

SharedObjectClass::SharedObjectClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SharedObjectObject>) {}

Nerith::ClassClosure* SharedObjectClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SharedObjectClass>(classTable);
}

Nerith::ScriptInstance* SharedObjectClass::getLocal(Nerith::String* name, Nerith::String* localPath,
                                                    bool secure) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (name == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                          {toplevel->errorArg("name")});
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfClass(this);
    SharedObjectList& list = *player->sharedObjects();
    list.setRecordFactory(&createSharedObjectRecord);

    ScriptAtom arguments[4];
    legacyIdentity(player, name, localPath, secure, arguments + 1);
    return findOrCreate(player, kSharedObjectFindLocal, kSharedObjectCreateLocal, arguments, 3,
                        kErrorCannotCreate);
}

ScriptAtom SharedObjectClass::legacyString(CorePlayer* player, Nerith::String* text) {
    const Nerith::UTF8Text utf8(text);
    return player->cStringToStringAtom(utf8.c_str(), player->getContentVersion());
}

SharedObjectObject* SharedObjectClass::findOrCreate(CorePlayer* player, SharedObjectMethod findMethod,
                                                    SharedObjectMethod createMethod, ScriptAtom* arguments,
                                                    int32_t identityCount, int32_t createError) {
    ScriptAtom found;
    sharedObjectNative(player, findMethod, ScriptAtom::undefined(), identityCount, arguments + 1, &found);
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
    sharedObjectNative(player, createMethod, ScriptAtom::ofObject(legacy), identityCount + 1, arguments,
                       &created);
    if (!created.isBoolean() || !created.booleanValue())
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, createError);
    return instance;
}

// ---- SharedObjectObject ----

SharedObjectObject::SharedObjectObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : BoundEventDispatcherObject(vtable, delegate), m_objectEncoding(3) {}

bool SharedObjectObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = BoundEventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_data.value());
        gc->markReachable(m_client.value());
    }
    return more;
}

void SharedObjectObject::initialize() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* cls = static_cast<SharedObjectClass*>(toplevel->playerClass(Abc::SharedObject::kClassId));
    m_objectEncoding = cls->get_defaultObjectEncoding();
    setDataObject(toplevel->objectClass()->constructNoArguments());
}

void SharedObjectObject::bind(ScriptObject* legacy) {
    setLegacyClassNumber(kLegacySharedObjectClass);
    setLegacyPeer(legacy);
}

PlayerSharedObject* SharedObjectObject::engineObject() const {
    ScriptObject* legacy = legacyPeer();
    if (legacy == nullptr || legacy->kind() != kObjectKindSharedObject)
        return nullptr;
    return static_cast<PlayerSharedObject*>(legacy->auxiliaryData()->nativeData());
}

CorePlayer* SharedObjectObject::player() const {
    return PlayerAvmCore::getCorePlayerOfObject(const_cast<SharedObjectObject*>(this));
}

void SharedObjectObject::checkBound() {
    if (legacyPeer() == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError,
                                                          kErrorInvalidSharedObject);
}

Nerith::TaggedValue SharedObjectObject::get_data() {
    return m_data.value() != nullptr ? m_data.value()->toValue() : Nerith::kNullObjectValue;
}

uint32_t SharedObjectObject::get_objectEncoding() {
    checkBound();
    PlayerSharedObject* object = engineObject();
    if (object != nullptr && !object->isLocalOnly())
        return static_cast<BoundSharedObject*>(object)->remoteEncoding();
    return m_objectEncoding;
}

void SharedObjectObject::set_objectEncoding(uint32_t value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::checkedObjectEncoding(toplevel, value);
    checkBound();
    PlayerSharedObject* object = engineObject();
    if (object != nullptr && !object->isLocalOnly())
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassReferenceError, Nerith::kErrorWriteToReadOnlyProperty,
            {toplevel->errorArg("objectEncoding"), toplevel->errorArg("zarvo.net.SharedObject")});
    m_objectEncoding = value;
}

Nerith::TaggedValue SharedObjectObject::get_client() {
    Nerith::ScriptInstance* client = m_client.value();
    return client != nullptr ? client->toValue() : toValue();
}

void SharedObjectObject::set_client(Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::scriptObjectOf(value) == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError,
                                                          Nerith::kErrorInvalidParameter);
    Nerith::ScriptInstance* client = Nerith::scriptObjectOf(value);
    m_client = client == this ? nullptr : client;
}

void SharedObjectObject::setDirty(Nerith::String* propertyName) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (propertyName == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                          {toplevel->errorArg("propertyName")});
    checkBound();
    if (PlayerSharedObject* object = engineObject()) {
        static_cast<BoundSharedObject*>(object)->markPropertyDirty(Nerith::UTF8Text(propertyName).c_str());
        object->markChanged(nullptr, nullptr);
    }
}

Nerith::TaggedValue SharedObjectObject::invoke(uint32_t index, Nerith::TaggedValue* args, uint32_t argc) {
    ScriptObject* legacy = legacyPeer();
    if (legacy == nullptr)
        return Nerith::kUndefinedValue;
    constexpr uint32_t kMostArguments = 4;
    if (argc > kMostArguments) {
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        toplevel->throwError(Nerith::kErrorNotImplemented,
                             toplevel->errorArg("SharedObject operations of more than four arguments"));
    }
    ScriptAtom arguments[kMostArguments];
    for (uint32_t i = 0; i < argc; i++)
        arguments[i] = legacyArgument(args[i]);
    return invokeLegacy(index, arguments, argc);
}

Nerith::TaggedValue SharedObjectObject::invokeLegacy(uint32_t index, const ScriptAtom* arguments, uint32_t argc) {
    ScriptObject* legacy = legacyPeer();
    if (legacy == nullptr)
        return Nerith::kUndefinedValue;
    CorePlayer* corePlayer = player();
    ScriptAtom result;
    {
        CurrentSecurityContextScope context(corePlayer, legacy->securityContext());
        sharedObjectNative(corePlayer, int32_t(index), ScriptAtom::ofObject(legacy), int32_t(argc), arguments,
                           &result);
    }
    return scriptAtomToAtomDeep(PlayerToplevel::of(this), result);
}

}  // namespace PlayerScript
