// The compiled bodies of the byte array and data scripts: ByteArray's
// constructor and its compression and text methods (each hands over to a
// private native, which cannot be overridden, so the call is direct), the
// prototype's toJSON, CompressionAlgorithm's constructor, and the
// constructors of Mutex and Condition, whose natives end construction with
// their errors in this system.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/library/CompiledBodyForms.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/collections/MutexClass.h"
#include "vm/library/data/ByteArrayClass.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

ByteArrayObject* byteArray(ScriptInstance* self) {
    return static_cast<ByteArrayObject*>(self);
}

}  // namespace

NERITH_SUPER_ONLY_CONSTRUCTOR(ByteArray)

// public function compress(algorithm:String = "zlib"):void { _compress(algorithm); }
TaggedValue ByteArray::compress(ScriptInstance* self, Nerith::String* algorithm, MethodEnv* env) {
    CompiledFrame frame(env);
    byteArray(self)->_compress(algorithm);
    return kUndefinedValue;
}

// public function uncompress(algorithm:String = "zlib"):void { _uncompress(algorithm); }
TaggedValue ByteArray::uncompress(ScriptInstance* self, Nerith::String* algorithm, MethodEnv* env) {
    CompiledFrame frame(env);
    byteArray(self)->_uncompress(algorithm);
    return kUndefinedValue;
}

// public function deflate():void { _compress("deflate"); }
TaggedValue ByteArray::deflate(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    byteArray(self)->_compress(frame.text("deflate"));
    return kUndefinedValue;
}

// public function inflate():void { _uncompress("deflate"); }
TaggedValue ByteArray::inflate(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    byteArray(self)->_uncompress(frame.text("deflate"));
    return kUndefinedValue;
}

// public function toString():String { return _toString(); }
Nerith::String* ByteArray::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return byteArray(self)->_toString();
}

// prototype.toJSON = function (k:String):* { return "ByteArray"; }
TaggedValue ByteArray::classInitializer_toJSON(TaggedValue, Nerith::String*, MethodEnv* env) {
    CompiledFrame frame(env);
    return stringValue(frame.text("ByteArray"));
}

NERITH_SUPER_ONLY_CONSTRUCTOR(CompressionAlgorithm)

// public function Mutex() { super(); ctor(); }
TaggedValue Mutex::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<MutexObject*>(self)->ctor();
    return kUndefinedValue;
}

// public function Condition(mutex:Mutex) { super(); ctor(mutex); }
TaggedValue Condition::constructor(ScriptInstance* self, ScriptInstance* mutex, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<ConditionObject*>(self)->ctor(mutex);
    return kUndefinedValue;
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
