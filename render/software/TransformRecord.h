// TransformRecord: the drawing state the draw pass hands from a display node
// to its children: the matrix from node space to the target, the colour
// transform accumulated from every ancestor, a flag word, and the blend
// groups that enclose the node.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/ColorTransform.h"

class TempAlloc;

struct TransformRecord {
    MATRIX matrix;
    ColorTransform colorTransform;
    uint32_t flags = 0;
    BlendLayerStack layerStack;

    // The identity in the given matrix form: no colour transform, no layers.
    explicit TransformRecord(MatrixForm form);
    TransformRecord(const TransformRecord&) = delete;
    TransformRecord& operator=(const TransformRecord&) = delete;

    // A copy of source, whose layer stack is duplicated (its records from the
    // arena when one is given).
    void copyFrom(const TransformRecord& source, TempAlloc* arena);

    // out's matrix := `matrix` followed by the parent's; out's colour
    // transform := `transform` (when given) followed by the parent's; flags 0.
    // out's layer stack is left as it is. out may be parent.
    static void concat(TransformRecord& out, const TransformRecord& parent, const MATRIX& matrix,
                       const ColorTransform* transform);
    void concatInPlace(const MATRIX& matrix, const ColorTransform* transform) {
        concat(*this, *this, matrix, transform);
    }
};
