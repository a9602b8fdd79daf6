#include "extensions/webview/StageWebViewImplObject.h"

#include "PlayerLibraryConstants.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "extensions/webview/PlatformWebView.h"
#include "extensions/webview/StageWebViewObject.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

StageWebViewImplClass::StageWebViewImplClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<StageWebViewImplObject>) {}

Nerith::ClassClosure* StageWebViewImplClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<StageWebViewImplClass>(classTable);
}

StageWebViewImplObject::StageWebViewImplObject(Nerith::DispatchTable* vtable,
                                               Nerith::ScriptInstance* delegate)
    : SpriteObject(vtable, delegate) {
    // Events stop here: the sprite's parents do not hear them.
    setFlags(flags() | kNativeViewStageRoot);
}

StageWebViewImplObject* StageWebViewImplObject::create(Nerith::ClassClosure* cls) {
    Nerith::TaggedValue argv[1] = {Nerith::kUndefinedValue};
    return static_cast<StageWebViewImplObject*>(
        Nerith::scriptObjectOf(cls->constructWithCreator(cls->instanceCreator(), 0, argv)));
}

bool StageWebViewImplObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = SpriteObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_owner.value());
    return more;
}

void StageWebViewImplObject::onStageGeometryChanged() {
    StageWebViewObject* owner = m_owner.value();
    if (owner != nullptr && owner->platformView() != nullptr)
        owner->platformView()->updateViewPort();
}

void StageWebViewImplObject::stageGeometryChanged(StageObject* stage) {
    SObject* root = stage->node();
    for (SObject* child = root != nullptr ? root->firstChild() : nullptr; child != nullptr;
         child = child->nextSibling()) {
        Nerith::ScriptInstance* object = child->scriptObject();
        if (object != nullptr &&
            isPlayerClassInstance(stage->playerCore(), object, PlayerLibraryAbc::StageWebViewImpl::kClassId))
            static_cast<StageWebViewImplObject*>(object)->onStageGeometryChanged();
    }
}

void StageWebViewImplObject::onNativeFocusOut() {
    StageWebViewObject* owner = m_owner.value();
    if (owner != nullptr && owner->platformView() != nullptr)
        owner->platformView()->onNativeFocusOut();
}

}  // namespace PlayerScript
