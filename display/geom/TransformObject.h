// TransformClass and TransformObject: the class object of
// zarvo.geom.Transform and the script view of one display object's matrix
// and colour transform. Each read makes a new script value from the node;
// each write converts the value into the node's record and marks the node
// changed. An object without a node (a Shape made by script) reads the
// identities and keeps nothing. Here an object switches between 2D and 3D:
// a Matrix3D or a null 2D matrix makes it 3D, a 2D matrix or a null
// Matrix3D makes it 2D again.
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
    // Null while the object is 3D.
    // TypeError 2007 for null from content of SWF 9 or lower; from later
    // content null makes the object 3D, its 2D matrix carried into the 3D
    // record. A matrix given to a 3D object makes it 2D again.
    void set_matrix(Nerith::ScriptInstance* matrix);
    Nerith::ScriptInstance* get_colorTransform();
    // TypeError 2007 for null.
    void set_colorTransform(Nerith::ScriptInstance* transform);
    Nerith::ScriptInstance* get_concatenatedMatrix();
    Nerith::ScriptInstance* get_concatenatedColorTransform();
    Nerith::ScriptInstance* get_pixelBounds();
    // The attached Matrix3D (made and attached on the first read of a 3D
    // object), or null for a 2D one.
    Nerith::ScriptInstance* get_matrix3D();
    // ArgumentError 2189 for a Matrix3D of another object, 2188 for a
    // singular one.
    void set_matrix3D(Nerith::ScriptInstance* matrix);
    Nerith::ScriptInstance* get_perspectiveProjection();
    // Copies the camera into the node's own record (pp is not attached);
    // null removes the node's record.
    void set_perspectiveProjection(Nerith::ScriptInstance* projection);
    // A new Matrix3D taking the object's space to relativeTo's (pixels), or
    // null for a 2D object; TypeError 2007 for null.
    Nerith::ScriptInstance* getRelativeMatrix3D(Nerith::ScriptInstance* relativeTo);

private:
    TXgc::RCMember<DisplayObject> m_displayObject;
};

}  // namespace PlayerScript
