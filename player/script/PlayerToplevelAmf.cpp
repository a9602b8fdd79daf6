// AMF values through the toplevel: AMF3 is the core library's codec; AMF0
// (encodings 0 to 2) belongs to local storage, which is not built yet.
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript {

namespace {

// The first encoding of the self-describing value format.
constexpr uint32_t kFirstAmf3Encoding = 3;

}  // namespace

Nerith::TaggedValue PlayerToplevel::readObject(uint32_t encoding, Nerith::DataInput* input) {
    if (encoding < kFirstAmf3Encoding)
        amf0NotBuilt();
    return Toplevel::readObject(encoding, input);
}

void PlayerToplevel::writeObject(uint32_t encoding, Nerith::DataOutput* output, Nerith::TaggedValue value) {
    if (encoding < kFirstAmf3Encoding)
        amf0NotBuilt();
    Toplevel::writeObject(encoding, output, value);
}

void PlayerToplevel::amf0NotBuilt() {
    throwError(Nerith::kErrorNotImplemented, core()->newStringFromCString("AMF0 object encoding"));
}

}  // namespace PlayerScript
