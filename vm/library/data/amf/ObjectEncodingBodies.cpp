// The compiled bodies of the object encoding scripts: Dictionary's
// constructor (which hands its flag to the private native init, a direct
// call since a private method cannot be overridden) and the prototype's
// toJSON, and the constructors of ObjectEncoding and of the three stream
// classes, which only run Object's.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/library/CompiledBodyForms.h"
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

NERITH_SUPER_ONLY_CONSTRUCTOR(ObjectEncoding)

NERITH_SUPER_ONLY_CONSTRUCTOR(ObjectInput)

NERITH_SUPER_ONLY_CONSTRUCTOR(ObjectOutput)

NERITH_SUPER_ONLY_CONSTRUCTOR(DynamicPropertyOutput)

}  // namespace Nerith::CoreLibraryAbc::Compiled
