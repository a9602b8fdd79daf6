// The compiled bodies of the bytes test block, written on the compiled-body
// layer as a compiler would emit them from the script each comment shows.
// Calls on core library objects are late-bound by their public names;
// casi32 is an intrinsic, emitted as a call of its handler.
#include "BytesBlockConstants.h"
#include "BytesBlockGlue.h"
#include "tests/vm/blocks/TestBlockBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"

namespace CompiledBlocks::Bytes::Compiled {

namespace Block = CompiledBlocks::Bytes;
namespace corelibrary = Nerith::corelibrary;

namespace {

// receiver.name(args...)
template <class... A>
TaggedValue callPublic(CompiledFrame& frame, ScriptInstance* receiver, const char* name, A... args) {
    const TaggedValue function = corelibrary::getPublic(frame, receiver->toValue(), name);
    return frame.call(function, receiver->toValue(), args...);
}

// new ByteArray()
ScriptInstance* newByteArray(CompiledFrame& frame) {
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Block::Referenced::ByteArray)));
}

}  // namespace

namespace Script_Bytes {

// The script defines only package functions.
TaggedValue scriptInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// var b:ByteArray = new ByteArray();
// if (littleEndian) b.endian = "littleEndian";
// switch (kind) { case 0: b.writeShort(0x1234); ... case 4: b.writeUTF("ab"); }
// return b;
ScriptInstance* written(ScriptInstance*, std::int32_t kind, bool littleEndian, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* b = newByteArray(frame);
    if (littleEndian)
        corelibrary::setPublic(frame, b->toValue(), "endian", Nerith::stringValue(frame.text("littleEndian")));
    switch (kind) {
    case 0:
        callPublic(frame, b, "writeShort", std::int32_t(0x1234));
        break;
    case 1:
        callPublic(frame, b, "writeInt", std::int32_t(-2));
        break;
    case 2:
        callPublic(frame, b, "writeDouble", 1.5);
        break;
    case 3:
        callPublic(frame, b, "writeFloat", 0.1);
        break;
    case 4:
        callPublic(frame, b, "writeUTF", frame.text("ab"));
        break;
    }
    return b;
}

// var b:ByteArray = new ByteArray(); b[index] = value; return b;
ScriptInstance* storedAt(ScriptInstance*, std::int32_t index, std::int32_t value, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* b = newByteArray(frame);
    frame.setIndex(b->toValue(), index, value);
    return b;
}

// return b[index];
TaggedValue byteAt(ScriptInstance*, ScriptInstance* b, std::int32_t index, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.getIndex(frame.value(b), index);
}

// return b.readInt();
std::int32_t readIntOf(ScriptInstance*, ScriptInstance* b, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotToInt(callPublic(frame, b, "readInt"));
}

// var b:ByteArray = new ByteArray(); b.writeUTFBytes(text); b.compress(algorithm); return b;
ScriptInstance* compressedText(ScriptInstance*, VmString* text, VmString* algorithm, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* b = newByteArray(frame);
    callPublic(frame, b, "writeUTFBytes", text);
    callPublic(frame, b, "compress", algorithm);
    return b;
}

// b.uncompress(algorithm); return b.toString();
VmString* uncompressedText(ScriptInstance*, ScriptInstance* b, VmString* algorithm, MethodEnv* env) {
    CompiledFrame frame(env);
    callPublic(frame, b, "uncompress", algorithm);
    return Nerith::aotValueToString(frame.rec(), callPublic(frame, b, "toString"));
}

// b.length = length;
TaggedValue resize(ScriptInstance*, ScriptInstance* b, std::uint32_t length, MethodEnv* env) {
    CompiledFrame frame(env);
    corelibrary::setPublic(frame, b->toValue(), "length", frame.value(length));
    return kUndefinedValue;
}

// return casi32(address, expected, newValue);
std::int32_t swapWord(ScriptInstance*, std::int32_t address, std::int32_t expected, std::int32_t newValue,
                      MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.toplevel()->casi32(address, expected, newValue);
}

// return Mutex.isSupported;
bool mutexSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue mutexClass = frame.getDefinition(Block::Referenced::Mutex);
    return Nerith::aotToBoolean(corelibrary::getPublic(frame, mutexClass, "isSupported"));
}

// return new Mutex();
ScriptInstance* newMutex(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Block::Referenced::Mutex)));
}

}  // namespace Script_Bytes

}  // namespace CompiledBlocks::Bytes::Compiled
