#include "display/geom/Geometry3DValues.h"

#include "display/geom/GeometryBodies.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript::geometry3d {

namespace {

using namespace PlayerScript::geombodies;

// Bits of the player flag word (both set from level 4 on).
constexpr uint32_t kExactDeterminantFlag = 1u << 9;
constexpr uint32_t kNormalizeRotationAxisFlag = 1u << 13;

bool callerHasFlag(Nerith::ScriptInstance* self, uint32_t flag) {
    PlayerCodeContext* context =
        PlayerCodeContext::from(PlayerToplevel::of(self)->playerCore()->currentCodeContext());
    return context != nullptr && (context->playerFlags().word & flag) != 0;
}

}  // namespace

Nerith::ScriptInstance* newVector3D(Nerith::ScriptInstance* self, double x, double y, double z, double w) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    Nerith::AvmCore* core = self->core();
    Nerith::ClassClosure* cls = toplevel->playerClass(Abc::Vector3D::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue(), core->doubleToValue(x), core->doubleToValue(y),
                                  core->doubleToValue(z), core->doubleToValue(w)};
    return Nerith::scriptObjectOf(cls->construct(4, argv));
}

void vector3DValues(Nerith::ScriptInstance* vector, double out[4]) {
    out[0] = kVector3DX.get(vector);
    out[1] = kVector3DY.get(vector);
    out[2] = kVector3DZ.get(vector);
    out[3] = kVector3DW.get(vector);
}

void setVector3DValues(Nerith::ScriptInstance* vector, double x, double y, double z, double w) {
    kVector3DX.set(vector, x);
    kVector3DY.set(vector, y);
    kVector3DZ.set(vector, z);
    kVector3DW.set(vector, w);
}

void requireNonNull(Nerith::ScriptInstance* self, Nerith::ScriptInstance* object, const char* name) {
    if (object != nullptr)
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                      {toplevel->errorArg(name)});
}

void argumentError(Nerith::ScriptInstance* self, int32_t id, Nerith::String* argument) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    if (argument != nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, id, {argument});
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, id);
}

void plainError(Nerith::ScriptInstance* self, int32_t id, Nerith::String* argument) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, id, {argument});
}

bool callerNormalizesRotationAxis(Nerith::ScriptInstance* self) {
    return callerHasFlag(self, kNormalizeRotationAxisFlag);
}

bool callerUsesExactDeterminant(Nerith::ScriptInstance* self) {
    return callerHasFlag(self, kExactDeterminantFlag);
}

}  // namespace PlayerScript::geometry3d
