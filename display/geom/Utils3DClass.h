// Utils3DClass: the class object of zarvo.geom.Utils3D, whose static
// members project points through a Matrix3D and aim a copy of one.
#pragma once

#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class Utils3DClass final : public Nerith::ClassClosure {
public:
    explicit Utils3DClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // M · (x, y, z, 1) with x, y and z divided by w, and w.
    Nerith::ScriptInstance* projectVector(Nerith::ScriptInstance* m, Nerith::ScriptInstance* v);
    // Each vertex triple to a projected pair and its 1 / w in the third of
    // its uvt triple; the output vectors grow to fit first.
    void projectVectors(Nerith::ScriptInstance* m, Nerith::ScriptInstance* verts, Nerith::ScriptInstance* projectedVerts,
                        Nerith::ScriptInstance* uvts);
    // A copy of the matrix turned by percent towards facing the target.
    Nerith::ScriptInstance* pointTowards(double percent, Nerith::ScriptInstance* mat, Nerith::ScriptInstance* pos,
                                         Nerith::ScriptInstance* at, Nerith::ScriptInstance* up);
};

}  // namespace PlayerScript
