#include "extensions/stagetext/StageTextImplObject.h"

#include <cmath>

#include "PlayerLibraryConstants.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/Rect.h"
#include "extensions/stagetext/CTStageText.h"
#include "extensions/stagetext/StageTextObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/InputEventDispatch.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

StageTextImplClass::StageTextImplClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<StageTextImplObject>) {}

Nerith::ClassClosure* StageTextImplClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<StageTextImplClass>(classTable);
}

StageTextImplObject::StageTextImplObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : SpriteObject(vtable, delegate) {
    // Events stop here: the sprite's parents do not hear them.
    setFlags(flags() | kNativeViewStageRoot);
}

StageTextImplObject* StageTextImplObject::create(Nerith::ClassClosure* cls) {
    Nerith::TaggedValue argv[1] = {Nerith::kUndefinedValue};
    return static_cast<StageTextImplObject*>(
        Nerith::scriptObjectOf(cls->constructWithCreator(cls->instanceCreator(), 0, argv)));
}

bool StageTextImplObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = SpriteObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_stageText.value());
    return more;
}

void StageTextImplObject::onStageGeometryChanged() {
    StageTextObject* stageText = m_stageText.value();
    if (stageText == nullptr || stageText->platformStageText() == nullptr)
        return;
    stageText->platformStageText()->updateViewPort(static_cast<StageObject*>(stageObject()),
                                                   stageText->viewPortRect());
}

void StageTextImplObject::stageGeometryChanged(StageObject* stage) {
    SObject* root = stage->node();
    for (SObject* child = root != nullptr ? root->firstChild() : nullptr; child != nullptr;
         child = child->nextSibling()) {
        Nerith::ScriptInstance* object = child->scriptObject();
        if (object != nullptr &&
            isPlayerClassInstance(stage->playerCore(), object, PlayerLibraryAbc::StageTextImpl::kClassId))
            static_cast<StageTextImplObject*>(object)->onStageGeometryChanged();
    }
}

// ---- Natives ----

Nerith::ScriptInstance* StageTextImplObject::get_stageText() {
    return m_stageText.value();
}

void StageTextImplObject::onNativeFocusOut() {
    StageTextObject* stageText = m_stageText.value();
    if (stageText == nullptr)
        return;
    if (CTStageText* platform = stageText->platformStageText())
        platform->endEditing();
    dispatchNativeViewFocusEvent(stageText, playerCore()->playerString(kPlayerStringFocusOut), false, false,
                                 nullptr);
}

void StageTextImplObject::onNativeSoftKeyboardActivate() {
    StageTextObject* stageText = m_stageText.value();
    if (stageText == nullptr)
        return;
    SRECT rect{0, 0, 0, 0};
    auto* stage = static_cast<StageObject*>(stageObject());
    Nerith::ScriptInstance* area = stage != nullptr ? stage->get_softKeyboardRect() : nullptr;
    if (area != nullptr) {
        double x = 0, y = 0, width = 0, height = 0;
        scriptRectangleValues(area, x, y, width, height);
        rect = {int32_t(std::lround(x)), int32_t(std::lround(x + width)), int32_t(std::lround(y)),
                int32_t(std::lround(y + height))};
    }
    stageText->onSoftKeyboardActivate(rect);
}

bool StageTextImplObject::onNativeSoftKeyboardActivating() {
    StageTextObject* stageText = m_stageText.value();
    return stageText != nullptr && stageText->onSoftKeyboardActivating();
}

void StageTextImplObject::onNativeSoftKeyboardDeactivate(Nerith::String* triggerType) {
    if (StageTextObject* stageText = m_stageText.value())
        stageText->onSoftKeyboardDeactivate(triggerType);
}

void StageTextImplObject::onNativeDisplayStateChangeForStage() {
    if (StageTextObject* stageText = m_stageText.value())
        stageText->onDisplayStateChange();
}

}  // namespace PlayerScript
