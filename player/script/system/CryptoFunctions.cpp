// zarvo.crypto.generateRandomBytes, over the platform's secure random
// source (never a clock or another guessable seed).
#include "CoreLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "platform/ios/system/PlatformRandom.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

namespace {

// The most bytes one call hands out.
constexpr uint32_t kMaxRandomBytes = 1024;
constexpr int32_t kErrorRandomBytesInvalid = 2004;
constexpr int32_t kErrorRandomSourceFailed = 3699;

}  // namespace

Nerith::ScriptInstance* PlayerToplevel::generateRandomBytes(uint32_t count) {
    if (count == 0)
        return nullptr;
    if (count > kMaxRandomBytes)
        throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorRandomBytesInvalid);
    Nerith::ClassClosure* cls = builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    auto* array = static_cast<Nerith::ByteArrayObject*>(cls->constructNoArguments());
    Nerith::ByteArray& store = array->store();
    store.setLength(count);
    uint8_t* bytes = store.writableBytes();
    if (bytes == nullptr)
        throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorRandomBytesInvalid);
    if (!fillRandomBytes(bytes, count))
        throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorRandomSourceFailed);
    return array;
}

}  // namespace PlayerScript

namespace PlayerScript::PlayerLibraryAbc::Compiled {

// The script defines no class: its function is bound by its trait.
Nerith::TaggedValue Script_CryptoFunctions::scriptInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
