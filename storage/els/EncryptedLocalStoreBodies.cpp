// The compiled bodies of EncryptedLocalStore: the argument checks, the
// natives' calls, and the errors their result codes stand for.
#include <iterator>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "storage/els/EncryptedLocalStoreClass.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace StoreAbc = PlayerScript::PlayerLibraryAbc;
namespace StoreStatic = StoreAbc::EncryptedLocalStore::Static;

// The class's result-code constants: code n + 1 in the n-th slot listed.
constexpr uint32_t kStoreResultOffsets[] = {
    StoreStatic::Offset::ENCRYPTEDLOCALSTORE_DATABASE_ACCESS_ERROR,
    StoreStatic::Offset::ENCRYPTEDLOCALSTORE_INTERNAL_ERROR,
    StoreStatic::Offset::ENCRYPTEDLOCALSTORE_OUTOFMEMORY_ERROR,
    StoreStatic::Offset::ENCRYPTEDLOCALSTORE_PUBLISHERIDERROR_SIGINVALID,
    StoreStatic::Offset::ENCRYPTEDLOCALSTORE_PUBLISHERIDERROR_PASSEDIN_PUBID,
    StoreStatic::Offset::ENCRYPTEDLOCALSTORE_APPHASH_COMPUTATION_ERROR,
    StoreStatic::Offset::ENCRYPTEDLOCALSTORE_APPHASH_CHECK_ERROR,
    StoreStatic::Offset::ENCRYPTEDLOCALSTORE_NOT_SUPPORTED_ERROR,
    StoreStatic::Offset::ENCRYPTEDLOCALSTORE_VERSION_MISMATCH,
};
// Where the class object's slot area begins.
constexpr auto kStoreSlotArea = Nerith::slotField<int32_t, EncryptedLocalStoreClass>(StoreStatic::kAnchor, 0);

EncryptedLocalStoreClass* storeClassOf(Nerith::ScriptInstance* self) {
    return static_cast<EncryptedLocalStoreClass*>(self);
}

struct StoreResultError {
    uint32_t code;
    uint32_t errorClass;
    const char* message;
};

constexpr StoreResultError kStoreResultErrors[] = {
    {1, Nerith::kBuiltinClassIOError, "EncryptedLocalStore database access error"},
    {2, Nerith::kBuiltinClassIOError, "EncryptedLocalStore internal error"},
    {3, Nerith::kBuiltinClassMemoryError, "EncryptedLocalStore is out of memory"},
    {4, Nerith::kBuiltinClassIllegalOperationError, ""},
    {5, Nerith::kBuiltinClassError, "EncryptedLocalStore may not use publisher IDs passed in from QDL"},
    {6, Nerith::kBuiltinClassIllegalOperationError,
     "An error was encountered while computing the application's digest."},
    {7, Nerith::kBuiltinClassIllegalOperationError,
     "The EncryptedLocalStore item belongs to an app with a different digest."},
    {8, Nerith::kBuiltinClassIOError, "EncryptedLocalStore is not supported on the current platform"},
    {9, Nerith::kBuiltinClassIOError, "EncryptedLocalStore version mismatch"},
};

}  // namespace

Nerith::TaggedValue EncryptedLocalStore::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

Nerith::TaggedValue EncryptedLocalStore::classInitializer(Nerith::ScriptInstance* self,
                                                          Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    for (int32_t code = 1; code <= int32_t(std::size(kStoreResultOffsets)); code++)
        Nerith::SlotField<int32_t>(kStoreSlotArea.offset() + kStoreResultOffsets[code - 1]).set(self, code);
    return Nerith::kUndefinedValue;
}

// if (name == null) ArgumentError 2007; if (name == "") ArgumentError 2085;
Nerith::TaggedValue EncryptedLocalStore::static_checkName(Nerith::ScriptInstance* self, Nerith::String* name,
                                                          Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    if (name == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, 2007,
                                          {toplevel->errorArg("name")});
    if (name->length() == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, 2085,
                                          {toplevel->errorArg("name")});
    return Nerith::kUndefinedValue;
}

// 0: nothing; else the code's error, with id 0.
Nerith::TaggedValue EncryptedLocalStore::static_processErrorCode(Nerith::ScriptInstance* self, uint32_t code,
                                                                 Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    if (code == 0)
        return Nerith::kUndefinedValue;
    uint32_t errorClass = Nerith::kBuiltinClassError;
    const char* message = "general internal error";
    for (const StoreResultError& entry : kStoreResultErrors) {
        if (entry.code == code) {
            errorClass = entry.errorClass;
            message = entry.message;
        }
    }
    Nerith::ClassClosure* cls = PlayerToplevel::of(self)->builtinClass(errorClass);
    Nerith::aotThrow(frame.rec(), frame.construct(cls->toValue(), frame.text(message)));
}

Nerith::TaggedValue EncryptedLocalStore::static_setItem(Nerith::ScriptInstance* self, Nerith::String* name,
                                                        Nerith::ScriptInstance* data, bool stronglyBound,
                                                        Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    static_checkName(self, name, env);
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    if (data == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, 2007,
                                          {toplevel->errorArg("data")});
    return static_processErrorCode(self, storeClassOf(self)->setItemNative(name, data, stronglyBound), env);
}

// var data = new ByteArray(); processErrorCode(getItemNative(name, data));
// return data.length > 0 ? data : null;
Nerith::ScriptInstance* EncryptedLocalStore::static_getItem(Nerith::ScriptInstance* self,
                                                            Nerith::String* name, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    static_checkName(self, name, env);
    Nerith::ScriptInstance* data = PlayerToplevel::of(self)
                                       ->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)
                                       ->constructNoArguments();
    static_processErrorCode(self, storeClassOf(self)->getItemNative(name, data), env);
    return static_cast<Nerith::ByteArrayObject*>(data)->get_length() > 0 ? data : nullptr;
}

Nerith::TaggedValue EncryptedLocalStore::static_removeItem(Nerith::ScriptInstance* self, Nerith::String* name,
                                                           Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    static_checkName(self, name, env);
    return static_processErrorCode(self, storeClassOf(self)->removeItemNative(name), env);
}

Nerith::TaggedValue EncryptedLocalStore::static_reset(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return static_processErrorCode(self, storeClassOf(self)->resetNative(), env);
}

Nerith::TaggedValue Script_EncryptedLocalStore::scriptInitializer(Nerith::ScriptInstance* global,
                                                                  Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(
        global, StoreAbc::EncryptedLocalStore::kClassId,
        StoreAbc::Script_EncryptedLocalStore::Global::Name::EncryptedLocalStore,
        {StoreAbc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
