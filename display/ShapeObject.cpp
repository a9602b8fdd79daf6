#include "display/ShapeObject.h"

#include "display/GraphicsObject.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

ShapeClass::ShapeClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ShapeObject>) {}

Nerith::ClassClosure* ShapeClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ShapeClass>(classTable);
}

bool ShapeObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = DisplayObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_graphics.get());
    return more;
}

void ShapeObject::bindOwnNode() {
    if (node() != nullptr)
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (SCharacter* shape = syntheticShapeCharacter(toplevel))
        createDisplayNode(playerCore(), this, shape, nullptr, toplevel);
}

Nerith::ScriptInstance* ShapeObject::get_graphics() {
    return GraphicsObject::ofOwner(this, m_graphics);
}

}  // namespace PlayerScript
