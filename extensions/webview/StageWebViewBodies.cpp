// The compiled bodies of zarvo.media.StageWebView and StageWebViewImpl: the
// constructors and the script initializers that define the classes.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "extensions/webview/StageWebViewImplObject.h"
#include "extensions/webview/StageWebViewObject.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

// super(); init(useNative);
TaggedValue StageWebView::constructor(ScriptInstance* self, bool useNative, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<StageWebViewObject*>(self)->init(useNative);
    return kUndefinedValue;
}

TaggedValue StageWebView::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// super();
TaggedValue StageWebViewImpl::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue StageWebViewImpl::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_StageWebView::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::StageWebView::kClassId,
                                       Abc::Script_StageWebView::Global::Name::StageWebView,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

TaggedValue Script_StageWebViewImpl::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::StageWebViewImpl::kClassId, Abc::Script_StageWebViewImpl::Global::Name::StageWebViewImpl,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName,
         Abc::InteractiveObject::kName, Abc::DisplayObjectContainer::kName, Abc::Sprite::kName},
        env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
