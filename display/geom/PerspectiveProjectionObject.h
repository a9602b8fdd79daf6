// PerspectiveProjectionClass and PerspectiveProjectionObject: the class
// object and instances of zarvo.geom.PerspectiveProjection, each instance
// embedding the camera record its members read and write.
#pragma once

#include "display/geometry/PerspectiveProjectionRecord.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

class PerspectiveProjectionClass final : public Nerith::ClassClosure {
public:
    explicit PerspectiveProjectionClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class PerspectiveProjectionObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;

    // The record the members work on.
    PerspectiveProjectionRecord& record() { return m_embedded; }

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
};

}  // namespace PlayerScript
