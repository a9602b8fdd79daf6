// ShapeClass and ShapeObject: the engine side of zarvo.display.Shape, a leaf
// that shows a placed shape or what script draws through its graphics. One
// made by `new` shows the content's synthetic empty shape (character 65528).
#pragma once

#include "display/DisplayObject.h"
#include "memory/RCMember.h"

namespace PlayerScript {

class GraphicsObject;

class ShapeClass final : public Nerith::ClassClosure {
public:
    explicit ShapeClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class ShapeObject final : public DisplayObject {
public:
    using DisplayObject::DisplayObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // After the constructors of the class chain: an object made by script
    // without a node gets one of the synthetic shape (without current
    // content it stays without node); one bound to a node of another kind
    // makes the node a shape, sets the content-error flag and raises
    // InvalidSWFError 2136.
    void bindOwnNode();

    // ---- Natives ----
    Nerith::ScriptInstance* get_graphics();

private:
    TXgc::RCMember<GraphicsObject> m_graphics;
};

}  // namespace PlayerScript
