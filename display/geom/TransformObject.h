// TransformClass and TransformObject: the class object of
// zarvo.geom.Transform and the script view of one display object's matrix
// and colour transform. Each read makes a new script value from the node;
// each write converts the value into the node's record and marks the node
// changed. An object without a node (a Shape made by script) reads the
// identities and keeps nothing. Three-dimensional objects are not built
// yet: every node is two-dimensional.
#pragma once

#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class SObject;

namespace PlayerScript {

class DisplayObject;

class TransformClass final : public Nerith::ClassClosure {
public:
    explicit TransformClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TransformObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The node of the display object the transform belongs to, or null.
    SObject* node() const;
    // Marks a node whose transform script set as changed; from then on
    // script, not its timeline, places it.
    static void markChanged(SObject* node);

    // ---- Natives ----
    // TypeError 2007 for a null display object.
    void ctor(Nerith::ScriptInstance* displayObject);
    Nerith::ScriptInstance* get_matrix();
    // TypeError 2007 for null from content of SWF 9 or lower; later content
    // would make the object three-dimensional (Error 1001).
    void set_matrix(Nerith::ScriptInstance* matrix);
    Nerith::ScriptInstance* get_colorTransform();
    // TypeError 2007 for null.
    void set_colorTransform(Nerith::ScriptInstance* transform);
    Nerith::ScriptInstance* get_concatenatedMatrix();
    Nerith::ScriptInstance* get_concatenatedColorTransform();
    Nerith::ScriptInstance* get_pixelBounds();
    Nerith::TaggedValue get_matrix3D() { return Nerith::kNullObjectValue; }

private:
    TXgc::RCMember<DisplayObject> m_displayObject;
};

}  // namespace PlayerScript
