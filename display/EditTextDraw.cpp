// Edit-text nodes draw through their text field: the field builds its
// background and border into its own edge list and its glyphs into the
// node's render cache, and the render pass adds both to the rasterizer.
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "render/software/Rasterizer.h"
#include "render/software/TransformRecord.h"
#include "text/field/RichEdit.h"
#include "text/field/device/EDrawTarget.h"

void SObject::drawEditText(const TransformRecord& state) {
    RichEdit* field = RichEdit::forNode(this);
    if (field == nullptr)
        return;
    freeRenderCache();
    NodeRenderCache* cache = ensureRenderCache();
    if (cache == nullptr)
        return;
    Rasterizer* target = getRenderTarget();
    cache->edges.renderTarget = target;
    EDrawTarget drawing{&cache->edges, nullptr, state.matrix,
                        state.colorTransform.hasTerms() ? &state.colorTransform : nullptr,
                        target ? target->aa() : 1, nullptr};
    field->draw(drawing);
    field->updateTextInputBounds();
}

void SObject::renderEditText(Rasterizer& rasterizer, const TransformRecord& state, RColor* clip) {
    draw(state, nullptr, false, false);
    RichEdit* field = editText();
    if (field == nullptr)
        return;
    const BlendLayerStack* layers = state.layerStack.count > 0 ? &state.layerStack : nullptr;
    if (NodeEdges* boxes = field->boxEdges(); boxes != nullptr && boxes->edges != nullptr)
        rasterizer.addShape(boxes->edges, boxes->colours, clip, layers);
    if (m_renderCache != nullptr && m_renderCache->edges.edges != nullptr)
        rasterizer.addShape(m_renderCache->edges.edges, m_renderCache->edges.colours, clip, layers);
}
