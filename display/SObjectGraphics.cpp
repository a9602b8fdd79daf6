// The node's script drawing: made on the first drawing call, replaced by a
// copy, freed with the node.
#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "memory/GCBase.h"

DrawingCommandBuffer& SObject::ensureGraphics() {
    if (m_graphics == nullptr)
        m_graphics = new DrawingCommandBuffer(this, TXgc::GCBase::gcOf(this), swfVersion());
    return *m_graphics;
}

void SObject::setGraphics(DrawingCommandBuffer* graphics) {
    // A copy of the node's own drawing may be handed back: it is read
    // before the old one goes.
    if (graphics == m_graphics)
        return;
    delete m_graphics;
    m_graphics = graphics;
    setDirty(0x1);
    freeRenderCache();
}
