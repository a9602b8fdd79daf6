// The compiled bodies of the bezier plugins: not written yet, each raises
// Error 1001.
#include "TweenLibraryGlue.h"
#include "vm/exec/CompiledBodyPending.h"

namespace Tweening::TweenLibraryAbc::Compiled {

using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

bool BezierPlugin::onInitTween(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::BezierPlugin/onInitTween");
}

TaggedValue BezierPlugin::init(ScriptInstance*, ScriptInstance*, ScriptInstance*, bool, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::BezierPlugin/init");
}

TaggedValue BezierPlugin::killProps(ScriptInstance*, TaggedValue, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::BezierPlugin/killProps");
}

TaggedValue BezierPlugin::set_changeFactor(ScriptInstance*, double, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::BezierPlugin/set changeFactor");
}

TaggedValue BezierPlugin::static_parseBeziers(ScriptInstance*, TaggedValue, bool, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::BezierPlugin.parseBeziers");
}

bool BezierThroughPlugin::onInitTween(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::BezierThroughPlugin/onInitTween");
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
