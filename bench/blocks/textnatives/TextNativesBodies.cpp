// The compiled bodies of the text-natives benchmark block, written as a
// compiler would emit them from the script each declaration shows.
#include "TextNativesBlockConstants.h"
#include "TextNativesBlockGlue.h"

#include "vm/exec/CompiledBody.h"

namespace BenchBlocks::TextNatives::Compiled {

using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

TaggedValue Script_TextNatives::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// function (a:Number, b:Number):Number { return a - b; }
double Script_TextNatives::byValue(ScriptInstance*, double a, double b, MethodEnv* env) {
    CompiledFrame frame(env);
    return a - b;
}

// var o:Object; for (var i:int = 0; i < count; i++) o = {x: i, y: i, z: i};
TaggedValue Script_TextNatives::makeObjects(ScriptInstance*, std::int32_t count, MethodEnv* env) {
    CompiledFrame frame(env);
    // The literal's names are constants of the block's pool.
    const TaggedValue x = Nerith::stringValue(frame.text("x"));
    const TaggedValue y = Nerith::stringValue(frame.text("y"));
    const TaggedValue z = Nerith::stringValue(frame.text("z"));
    TaggedValue o = Nerith::kNullObjectValue;
    for (std::int32_t i = 0; i < count; i++) {
        const TaggedValue value = frame.value(i);
        TaggedValue pairs[] = {x, value, y, value, z, value};
        o = Nerith::aotNewObject(frame.rec(), 6, pairs)->toValue();
    }
    (void)o;
    return kUndefinedValue;
}

// function (match:String, index:int, input:String):String { return match; }
Nerith::String* Script_TextNatives::sameWord(ScriptInstance*, Nerith::String* match, std::int32_t,
                                             Nerith::String*, MethodEnv* env) {
    CompiledFrame frame(env);
    return match;
}

}  // namespace BenchBlocks::TextNatives::Compiled
