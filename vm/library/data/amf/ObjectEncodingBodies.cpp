// The compiled bodies of the object encoding scripts: Dictionary's
// constructor (which hands its flag to the private native init, a direct
// call since a private method cannot be overridden) and the prototype's
// toJSON, and the constructors of ObjectEncoding and of the three stream
// classes, which only run Object's.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/data/DictionaryClass.h"

namespace Nerith::CoreLibraryAbc::Compiled {

// public function Dictionary(weakKeys:Boolean = false) { super(); init(weakKeys); }
TaggedValue Dictionary::constructor(ScriptInstance* self, bool weakKeys, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<DictionaryObject*>(self)->init(weakKeys);
    return kUndefinedValue;
}

// prototype.toJSON = function (k:String):* { return "Dictionary"; }
TaggedValue Dictionary::classInitializer_toJSON(TaggedValue, Nerith::String*, MethodEnv* env) {
    CompiledFrame frame(env);
    return stringValue(frame.text("Dictionary"));
}

// public function ObjectEncoding() { super(); }
TaggedValue ObjectEncoding::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// public function ObjectInput() { super(); }
TaggedValue ObjectInput::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// public function ObjectOutput() { super(); }
TaggedValue ObjectOutput::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// public function DynamicPropertyOutput() { super(); }
TaggedValue DynamicPropertyOutput::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
