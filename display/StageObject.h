// StageClass and StageObject: the class object of zarvo.display.Stage and
// the engine side of a stage's script object. The Stage object is bound to
// its display list's root node and linked with the list both ways.
#pragma once

#include "display/DisplayObjectContainer.h"
#include "memory/GCMember.h"

class DisplayList;

namespace PlayerScript {

class StageClass final : public EngineOnlyClass {
public:
    explicit StageClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class StageObject final : public ContainerObject {
public:
    using ContainerObject::ContainerObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Binds the stage to the list's root node and links both ways.
    static void attachToDisplayList(StageObject* stage, DisplayList* list);
    DisplayList* displayList() const { return m_displayList; }
    DisplayList* displayListOf() override { return m_displayList; }

    // ---- Natives ----
    // Asks the next render pass for "render", on behalf of the running
    // code's security context.
    void invalidate();

private:
    TXgc::GCMember<DisplayList> m_displayList;
};

}  // namespace PlayerScript
