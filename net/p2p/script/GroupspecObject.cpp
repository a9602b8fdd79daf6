#include "net/p2p/script/GroupspecObject.h"

#include <cstdint>
#include <vector>

#include "net/SecurityContext.h"
#include "net/p2p/script/GroupspecText.h"
#include "net/p2p/support/P2PSha256.h"
#include "platform/ios/system/PlatformRandom.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr uint32_t kMostRandomBytes = 32;
// The system's random source failed: no bytes are made up instead.
constexpr int32_t kErrorRandomSourceFailed = 3699;

}  // namespace

GroupspecClass::GroupspecClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<GroupspecObject>) {
    setPrototype(static_cast<Nerith::ObjectClass*>(toplevel()->objectClass())->createEmptyObject());
}

Nerith::ClassClosure* GroupspecClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<GroupspecClass>(classTable);
}

Nerith::String* GroupspecClass::calcSHA256Digest(Nerith::ScriptInstance* bytes) {
    if (bytes == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError,
                                                          Nerith::kErrorNullParameter,
                                                          {PlayerToplevel::of(this)->errorArg("bytes")});
    const Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(bytes)->store();
    uint8_t digest[P2PSha256::kDigestSize];
    P2PSha256::digest(store.bytes(), store.length(), digest);
    return core()->internStringUTF8(groupspec::bytesToHex(digest, sizeof(digest)).c_str());
}

Nerith::String* GroupspecClass::GetCryptoRandomString(uint32_t count) {
    if (count > kMostRandomBytes)
        return nullptr;
    std::vector<uint8_t> bytes(count);
    if (count != 0 && !fillRandomBytes(bytes.data(), count))
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError,
                                                          kErrorRandomSourceFailed);
    return core()->internStringUTF8(groupspec::bytesToHex(bytes.data(), count).c_str());
}

GroupspecObject::GroupspecObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : BoundEventDispatcherObject(vtable, delegate) {
    recordCreationStack();
}

int32_t GroupspecObject::get_swfVersion() {
    SecurityContext* context = PlayerToplevel::of(this)->getCurrentSecurityContext();
    return context != nullptr ? context->swfVersion() : 0;
}

}  // namespace PlayerScript
