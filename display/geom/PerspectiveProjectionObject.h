// PerspectiveProjectionClass and PerspectiveProjectionObject: the class
// object and instances of zarvo.geom.PerspectiveProjection, each instance
// embedding a camera record. One a display object's Transform gave works on
// that node's own record instead, copying each result into its embedded
// one, which so keeps the last values when the node drops its camera.
#pragma once

#include "display/geometry/PerspectiveProjectionRecord.h"
#include "memory/GCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class SObject;

namespace PlayerScript {

class PerspectiveProjectionClass final : public Nerith::ClassClosure {
public:
    explicit PerspectiveProjectionClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class PerspectiveProjectionObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The record the members work on: the owner's own, else the embedded
    // one; with `mark` an owner's record marks the owner changed.
    PerspectiveProjectionRecord& record(bool mark = false);
    // Works on the node's own record from now on, refitted at once.
    void attach(SObject* node);

    // ---- Natives ----
    // The default camera fitted to a 500 × 500 pixel stage.
    void ctor();
    double get_fieldOfView();
    // ArgumentError 2182 unless 0 < degrees < 180.
    void set_fieldOfView(double degrees);
    double get_focalLength();
    // ArgumentError 2186 naming the value unless it is positive and finite;
    // the field of view that gives it at the record's stage width.
    void set_focalLength(double value);
    Nerith::ScriptInstance* get_projectionCenter();
    void set_projectionCenter(Nerith::ScriptInstance* point);
    // diag(1 / F, 1 / F, 1, 1) · the bare perspective.
    Nerith::ScriptInstance* toMatrix3D();

private:
    // Refits the record after a parameter changed.
    void recompute();

    PerspectiveProjectionRecord m_embedded;
    TXgc::GCMember<SObject> m_owner;
};

}  // namespace PlayerScript
