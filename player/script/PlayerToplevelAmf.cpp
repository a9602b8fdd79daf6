// AMF values through the toplevel: AMF3 is the core library's codec, AMF0
// (encodings 0 to 2) local storage's script codec, reading and writing the
// script byte stream directly so that a read takes the value's bytes only.
#include "player/script/PlayerToplevel.h"
#include "storage/amf/script/Amf0ScriptCodec.h"

namespace PlayerScript {

namespace {

// The first encoding of the self-describing value format.
constexpr uint32_t kFirstAmf3Encoding = 3;

}  // namespace

Nerith::TaggedValue PlayerToplevel::readObject(uint32_t encoding, Nerith::DataInput* input) {
    if (encoding >= kFirstAmf3Encoding)
        return Toplevel::readObject(encoding, input);
    Amf0ScriptReader reader(this, input);
    uint8_t marker = 0;
    return reader.readAmf0TaggedValue(marker);
}

void PlayerToplevel::writeObject(uint32_t encoding, Nerith::DataOutput* output, Nerith::TaggedValue value) {
    if (encoding >= kFirstAmf3Encoding) {
        Toplevel::writeObject(encoding, output, value);
        return;
    }
    Amf0ScriptWriter writer(this, output);
    writer.writeAmf0ScriptValue(value);
}

}  // namespace PlayerScript
