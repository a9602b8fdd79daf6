// The class object and instances of zarvo.text.StageTextImpl: the sprite a
// StageText shows through on the stage. It carries the native-view host
// flag (events stop at it; a resize of the display reaches it), points back
// to its StageText while attached, and passes focus, keyboard and
// full-screen changes on to it. Only a StageText makes one.
#pragma once

#include "display/SpriteObject.h"
#include "memory/RCMember.h"

namespace PlayerScript {

class StageObject;
class StageTextObject;

class StageTextImplClass final : public EngineOnlyClass {
public:
    explicit StageTextImplClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class StageTextImplObject final : public SpriteObject {
public:
    StageTextImplObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // A new sprite of the class, its script constructor run.
    static StageTextImplObject* create(Nerith::ClassClosure* cls);
    StageTextObject* stageTextObject() const { return m_stageText.value(); }
    void setStageTextObject(StageTextObject* stageText) { m_stageText = stageText; }
    // The display was resized: the control follows the view port.
    void onStageGeometryChanged();
    // The same for every StageText shown on `stage`.
    static void stageGeometryChanged(StageObject* stage);

    // ---- Natives ----
    Nerith::ScriptInstance* get_stageText();
    void onNativeFocusOut();
    void onNativeSoftKeyboardActivate();
    bool onNativeSoftKeyboardActivating();
    void onNativeSoftKeyboardDeactivate(Nerith::String* triggerType);
    void onNativeDisplayStateChangeForStage();

private:
    TXgc::RCMember<StageTextObject> m_stageText;
};

}  // namespace PlayerScript
