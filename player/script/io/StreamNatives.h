// StreamInputNatives and StreamOutputNatives: the typed reads and writes of
// the player's byte-stream objects (Socket, URLStream, InputMediaStream,
// FileStream, the process pipes), written once over each object's stream.
// An `Owner` derives from the natives it offers and gives them its stream
// through a hook that raises the object's own error when there is none to
// use:
//
//   auto& readable();   // what the reads take bytes from (a DataInput)
//   auto& writable();   // what the writes go to (a DataOutput)
//
// The rules say where the objects differ: whether a native with an object
// argument checks its stream or the argument first (so which error a null
// argument to a closed stream raises), and how writeBytes reads a zero
// length. The bodies are in StreamNativesImpl.h: an owner's source includes
// it and instantiates its natives, where its stream's type is complete.
#pragma once

#include <cstdint>

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

// What a native taking an object argument checks first.
enum class CheckFirst {
    // The stream: without one the object's error, whatever the argument.
    kStream,
    // The argument: TypeError 2007 naming it for null, then the stream.
    kArgument,
};

struct StreamNativeRules {
    // For the natives taking a ByteArray (readBytes, writeBytes).
    CheckFirst bytes = CheckFirst::kStream;
    // For those taking text (readMultiByte's charSet; the writes' value,
    // then charSet).
    CheckFirst text = CheckFirst::kStream;
    // A zero length writes the rest of the array either way; set, it counts
    // from the offset, so an offset past the end is too many bytes
    // (RangeError 2006) rather than none.
    bool zeroLengthFromOffset = false;
};

template <class Owner, StreamNativeRules kRules>
class StreamInputNatives {
public:
    // A zero length reads every byte available.
    void readBytes(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length);
    bool readBoolean();
    int32_t readByte();
    uint32_t readUnsignedByte();
    int32_t readShort();
    uint32_t readUnsignedShort();
    int32_t readInt();
    uint32_t readUnsignedInt();
    double readFloat();
    double readDouble();
    Nerith::String* readMultiByte(uint32_t length, Nerith::String* charSet);
    Nerith::String* readUTF();
    Nerith::String* readUTFBytes(uint32_t length);

private:
    Owner& owner() { return static_cast<Owner&>(*this); }
};

template <class Owner, StreamNativeRules kRules>
class StreamOutputNatives {
public:
    void writeBytes(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length);
    void writeBoolean(bool value);
    void writeByte(int32_t value);
    void writeShort(int32_t value);
    void writeInt(int32_t value);
    void writeUnsignedInt(uint32_t value);
    void writeFloat(double value);
    void writeDouble(double value);
    void writeMultiByte(Nerith::String* value, Nerith::String* charSet);
    void writeUTF(Nerith::String* value);
    void writeUTFBytes(Nerith::String* value);

private:
    Owner& owner() { return static_cast<Owner&>(*this); }
};

}  // namespace PlayerScript
