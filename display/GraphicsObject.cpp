#include "display/GraphicsObject.h"

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/geometry/FixedPoint.h"
#include "memory/GCBase.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

GraphicsClass::GraphicsClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<GraphicsObject>) {}

Nerith::ClassClosure* GraphicsClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<GraphicsClass>(classTable);
}

bool GraphicsObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_owner.value());
    return more;
}

GraphicsObject* GraphicsObject::ofOwner(DisplayObject* owner, TXgc::RCMember<GraphicsObject>& slot) {
    if (slot.value() == nullptr) {
        Nerith::ClassClosure* cls =
            PlayerToplevel::of(owner)->playerClass(PlayerLibraryAbc::Graphics::kClassId);
        Nerith::TaggedValue argv[1] = {cls->toValue()};
        auto* made = static_cast<GraphicsObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
        made->m_owner.set(made, owner);
        slot.set(owner, made);
    }
    return slot.value();
}

int32_t pixelsToTwips(double pixels) {
    return roundToInt32(pixels * 20);
}

SObject* GraphicsObject::ownerNode() const {
    return m_owner.value() != nullptr ? m_owner.value()->node() : nullptr;
}

DrawingCommandBuffer* GraphicsObject::ensureDrawing() {
    SObject* node = ownerNode();
    return node != nullptr ? &node->ensureGraphics() : nullptr;
}

void GraphicsObject::throwInvalidParameter() {
    PlayerToplevel::of(this)->throwArgumentError(Nerith::kErrorInvalidParameter);
}

void GraphicsObject::clear() {
    if (DrawingCommandBuffer* drawing = ensureDrawing())
        drawing->clear(ownerNode());
}

void GraphicsObject::beginFill(uint32_t color, double alpha) {
    DrawingCommandBuffer* drawing = ensureDrawing();
    if (drawing == nullptr)
        return;
    // The percentage passes through single precision, as stored alphas
    // always have.
    const float percent = float(alpha * 100);
    const bool noColour = color == 0xFFFFFFFFu;
    drawing->beginFill(noColour ? 0xFFFFFFu : color, percent, noColour);
}

void GraphicsObject::endFill() {
    if (DrawingCommandBuffer* drawing = ensureDrawing())
        drawing->endFill();
}

void GraphicsObject::moveTo(double x, double y) {
    if (DrawingCommandBuffer* drawing = ensureDrawing())
        drawing->moveTo(pixelsToTwips(x), pixelsToTwips(y), 0);
}

void GraphicsObject::lineTo(double x, double y) {
    if (DrawingCommandBuffer* drawing = ensureDrawing())
        drawing->lineTo(pixelsToTwips(x), pixelsToTwips(y), 1);
}

void GraphicsObject::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    if (DrawingCommandBuffer* drawing = ensureDrawing())
        drawing->curveTo(pixelsToTwips(controlX), pixelsToTwips(controlY), pixelsToTwips(anchorX),
                         pixelsToTwips(anchorY));
}

void GraphicsObject::cubicCurveTo(double controlX1, double controlY1, double controlX2, double controlY2,
                                  double anchorX, double anchorY) {
    if (DrawingCommandBuffer* drawing = ensureDrawing())
        drawing->cubicCurveTo(pixelsToTwips(controlX1), pixelsToTwips(controlY1), pixelsToTwips(controlX2),
                              pixelsToTwips(controlY2), pixelsToTwips(anchorX), pixelsToTwips(anchorY));
}

void GraphicsObject::copyFrom(Nerith::ScriptInstance* sourceGraphics) {
    SObject* node = ownerNode();
    if (node == nullptr)
        return;
    auto* source = static_cast<GraphicsObject*>(sourceGraphics);
    SObject* sourceNode = source != nullptr ? source->ownerNode() : nullptr;
    DrawingCommandBuffer* copy = nullptr;
    // The copy is made before the node's own drawing goes, so copying a
    // drawing onto itself keeps it.
    if (sourceNode != nullptr && sourceNode->graphics() != nullptr)
        copy = DrawingCommandBuffer::copyFrom(*sourceNode->graphics(), node, TXgc::GCBase::gcOf(node),
                                              node->swfVersion());
    node->setGraphics(copy);
}

}  // namespace PlayerScript
