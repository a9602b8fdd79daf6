// The compiled bodies of zarvo.geom.Matrix.
#include <cmath>

#include "PlayerLibraryGlue.h"
#include "display/geom/GeometryBodies.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace PlayerScript::geombodies;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
namespace MatrixNames = Abc::Matrix::Instance::Name;

void setFields(ScriptInstance* self, double a, double b, double c, double d, double tx, double ty) {
    kMatrixA.set(self, a);
    kMatrixB.set(self, b);
    kMatrixC.set(self, c);
    kMatrixD.set(self, d);
    kMatrixTx.set(self, tx);
    kMatrixTy.set(self, ty);
}

}  // namespace

TaggedValue Matrix::constructor(ScriptInstance* self, double a, double b, double c, double d, double tx,
                                double ty, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    setFields(self, a, b, c, d, tx, ty);
    return kUndefinedValue;
}

ScriptInstance* Matrix::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue cls =
        static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(Abc::Matrix::kClassId)->toValue();
    return Nerith::scriptObjectOf(frame.construct(cls, kMatrixA.get(self), kMatrixB.get(self),
                                                  kMatrixC.get(self), kMatrixD.get(self), kMatrixTx.get(self),
                                                  kMatrixTy.get(self)));
}

TaggedValue Matrix::concat(ScriptInstance* self, ScriptInstance* m, MethodEnv* env) {
    used(m, env);
    const double a = kMatrixA.get(self), b = kMatrixB.get(self), c = kMatrixC.get(self),
                 d = kMatrixD.get(self);
    const double tx = kMatrixTx.get(self), ty = kMatrixTy.get(self);
    const double ma = kMatrixA.get(m), mb = kMatrixB.get(m), mc = kMatrixC.get(m), md = kMatrixD.get(m);
    const double mtx = kMatrixTx.get(m), mty = kMatrixTy.get(m);
    double na = a * ma, nb = +0.0, nc = +0.0, nd = d * md;
    double ntx = tx * ma + mtx, nty = ty * md + mty;
    // NaN is not 0: it takes the full product too.
    if (!(b == 0) || !(c == 0) || !(mb == 0) || !(mc == 0)) {
        na = na + b * mc;
        nd = nd + c * mb;
        nb = 0 + (a * mb + b * md);
        nc = 0 + (c * ma + d * mc);
        ntx = ntx + ty * mc;
        nty = nty + tx * mb;
    }
    setFields(self, na, nb, nc, nd, ntx, nty);
    return kUndefinedValue;
}

TaggedValue Matrix::invert(ScriptInstance* self, MethodEnv* env) {
    const double a = kMatrixA.get(self), b = kMatrixB.get(self), c = kMatrixC.get(self),
                 d = kMatrixD.get(self);
    const double tx = kMatrixTx.get(self), ty = kMatrixTy.get(self);
    if (b == 0 && c == 0) {
        const double na = 1 / a, nd = 1 / d;
        setFields(self, na, 0, 0, nd, -(na * tx), -(nd * ty));
        return kUndefinedValue;
    }
    const double det = a * d - b * c;
    if (det == 0) {
        CompiledFrame frame(env);
        frame.callProperty(MatrixNames::identity, self->toValue());
        return kUndefinedValue;
    }
    const double i = 1 / det;
    const double na = d * i, nb = -(b * i), nc = -(c * i), nd = a * i;
    setFields(self, na, nb, nc, nd, -(nc * ty + na * tx), -(nd * ty + nb * tx));
    return kUndefinedValue;
}

TaggedValue Matrix::identity(ScriptInstance* self, MethodEnv*) {
    setFields(self, 1, 0, 0, 1, 0, 0);
    return kUndefinedValue;
}

TaggedValue Matrix::createBox(ScriptInstance* self, double scaleX, double scaleY, double rotation, double tx,
                              double ty, MethodEnv*) {
    const double cos = std::cos(rotation), sin = std::sin(rotation);
    setFields(self, cos * scaleX, sin * scaleY, -(sin * scaleX), cos * scaleY, tx, ty);
    return kUndefinedValue;
}

TaggedValue Matrix::createGradientBox(ScriptInstance* self, double width, double height, double rotation,
                                      double tx, double ty, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(MatrixNames::createBox, self->toValue(), width / 1638.4, height / 1638.4, rotation,
                       tx + width / 2, ty + height / 2);
    return kUndefinedValue;
}

TaggedValue Matrix::rotate(ScriptInstance* self, double angle, MethodEnv*) {
    const double cos = std::cos(angle), sin = std::sin(angle);
    const double a = kMatrixA.get(self), b = kMatrixB.get(self), c = kMatrixC.get(self),
                 d = kMatrixD.get(self);
    const double tx = kMatrixTx.get(self), ty = kMatrixTy.get(self);
    setFields(self, cos * a - sin * b, cos * b + sin * a, cos * c - sin * d, cos * d + sin * c,
              cos * tx - sin * ty, cos * ty + sin * tx);
    return kUndefinedValue;
}

TaggedValue Matrix::translate(ScriptInstance* self, double dx, double dy, MethodEnv*) {
    kMatrixTx.set(self, kMatrixTx.get(self) + dx);
    kMatrixTy.set(self, kMatrixTy.get(self) + dy);
    return kUndefinedValue;
}

TaggedValue Matrix::scale(ScriptInstance* self, double sx, double sy, MethodEnv*) {
    setFields(self, kMatrixA.get(self) * sx, kMatrixB.get(self) * sy, kMatrixC.get(self) * sx,
              kMatrixD.get(self) * sy, kMatrixTx.get(self) * sx, kMatrixTy.get(self) * sy);
    return kUndefinedValue;
}

ScriptInstance* Matrix::deltaTransformPoint(ScriptInstance* self, ScriptInstance* point, MethodEnv* env) {
    CompiledFrame frame(env);
    used(point, env);
    const double x = kPointX.get(point), y = kPointY.get(point);
    return newPoint(frame, kMatrixA.get(self) * x + kMatrixC.get(self) * y,
                    kMatrixB.get(self) * x + kMatrixD.get(self) * y);
}

ScriptInstance* Matrix::transformPoint(ScriptInstance* self, ScriptInstance* point, MethodEnv* env) {
    CompiledFrame frame(env);
    used(point, env);
    const double x = kPointX.get(point), y = kPointY.get(point);
    return newPoint(frame, (kMatrixA.get(self) * x + kMatrixC.get(self) * y) + kMatrixTx.get(self),
                    (kMatrixB.get(self) * x + kMatrixD.get(self) * y) + kMatrixTy.get(self));
}

Nerith::String* Matrix::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return fieldsText(frame, {{"a", kMatrixA.get(self)},
                              {"b", kMatrixB.get(self)},
                              {"c", kMatrixC.get(self)},
                              {"d", kMatrixD.get(self)},
                              {"tx", kMatrixTx.get(self)},
                              {"ty", kMatrixTy.get(self)}});
}

TaggedValue Matrix::copyFrom(ScriptInstance* self, ScriptInstance* source, MethodEnv* env) {
    used(source, env);
    setFields(self, kMatrixA.get(source), kMatrixB.get(source), kMatrixC.get(source), kMatrixD.get(source),
              kMatrixTx.get(source), kMatrixTy.get(source));
    return kUndefinedValue;
}

TaggedValue Matrix::setTo(ScriptInstance* self, double a, double b, double c, double d, double tx, double ty,
                          MethodEnv*) {
    setFields(self, a, b, c, d, tx, ty);
    return kUndefinedValue;
}

TaggedValue Matrix::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Matrix::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Matrix::kClassId,
                                       Abc::Script_Matrix::Global::Name::Matrix, {Abc::Referenced::Object},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
