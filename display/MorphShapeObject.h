// MorphShapeClass and MorphShapeObject: the engine side of
// zarvo.display.MorphShape. Only a timeline places one: `new MorphShape()`
// from script raises ArgumentError 2012.
#pragma once

#include "display/DisplayObject.h"

namespace PlayerScript {

class MorphShapeClass final : public Nerith::ClassClosure {
public:
    explicit MorphShapeClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // ArgumentError 2012 unless the player binds a placed node.
    Nerith::TaggedValue construct(uint32_t argc, Nerith::TaggedValue* argv) override;
};

class MorphShapeObject final : public DisplayObject {
public:
    using DisplayObject::DisplayObject;
};

}  // namespace PlayerScript
