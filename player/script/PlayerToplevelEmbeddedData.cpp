// Byte arrays of classes bound to embedded binary data. The array starts
// with its own copy of the bytes: the content's buffer is no collected
// object a borrowed view could keep alive, and a view would have to follow
// the buffer when loading moves it.
#include "CoreLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/Traits.h"

namespace PlayerScript {

void PlayerToplevel::byteArrayCreated(Nerith::ScriptInstance* array) {
    // ByteArray itself is bound to nothing: most arrays skip the search.
    Nerith::ClassClosure* byteArrayClass = builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    if (array->traits() == byteArrayClass->instanceTraits())
        return;
    SCharacter* binary = findCharacterForTraits(array->traits(), SCharacter::kBinaryData);
    if (binary == nullptr || binary->movie() == nullptr)
        return;
    const SwfStreamParser& source = binary->movie()->parser();
    const int64_t start = binary->dataPosition();
    const int64_t end = start + binary->dataLength();
    if (source.data() == nullptr || start < 0 || end <= start || end > source.bufferLength())
        return;
    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(array)->store();
    store.write(source.data() + start, uint32_t(end - start));
    store.setPosition(0);
}

}  // namespace PlayerScript
