// The class object and instances of zarvo.media.StageWebViewImpl: the
// sprite a StageWebView shows through on the stage. It carries the
// native-view host flag (events stop at it; a resize of the display reaches
// it) and points back to its StageWebView while attached. Only a
// StageWebView makes one.
#pragma once

#include "display/SpriteObject.h"
#include "memory/RCMember.h"

namespace PlayerScript {

class StageObject;
class StageWebViewObject;

class StageWebViewImplClass final : public EngineOnlyClass {
public:
    explicit StageWebViewImplClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class StageWebViewImplObject final : public SpriteObject {
public:
    StageWebViewImplObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // A new sprite of the class, its script constructor run.
    static StageWebViewImplObject* create(Nerith::ClassClosure* cls);
    StageWebViewObject* owner() const { return m_owner.value(); }
    void setOwner(StageWebViewObject* owner) { m_owner = owner; }
    // The display was resized: the web view follows its view port.
    void onStageGeometryChanged();
    // The same for every StageWebView shown on `stage`.
    static void stageGeometryChanged(StageObject* stage);

    // ---- Natives ----
    void onNativeFocusOut();

private:
    TXgc::RCMember<StageWebViewObject> m_owner;
};

}  // namespace PlayerScript
