// The toplevel's object encoding entry points, with the core's own AMF3
// codec pair. They live with the codec in the core library; the player's
// toplevel overrides them.
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/amf/Amf3CoreCodec.h"

namespace Nerith {

namespace {

// The first encoding with the self-describing value format; the earlier
// ones are the player's to read and write.
constexpr uint32_t kFirstCoreObjectEncoding = 3;

}  // namespace

TaggedValue Toplevel::readObject(uint32_t encoding, DataInput* input) {
    if (encoding < kFirstCoreObjectEncoding)
        throwArgumentErrorName(kErrorInvalidArgumentValue, "objectEncoding");
    CoreAmf3Reader reader(this, input);
    return reader.readAtom();
}

// The stream sees the value's bytes only once all of them are written.
void Toplevel::writeObject(uint32_t encoding, DataOutput* output, TaggedValue value) {
    if (encoding < kFirstCoreObjectEncoding)
        throwArgumentErrorName(kErrorInvalidArgumentValue, "objectEncoding");
    CoreAmf3Writer writer(this, output);
    writer.writeAtom(value);
    writer.commit();
}

}  // namespace Nerith
