#include "render/software/TransformRecord.h"

TransformRecord::TransformRecord(MatrixForm form) {
    matrix.setIdentity(form);
}

void TransformRecord::copyFrom(const TransformRecord& source, TempAlloc* arena) {
    matrix = source.matrix;
    colorTransform = source.colorTransform;
    flags = source.flags;
    layerStack.copyFrom(source.layerStack, arena);
}

void TransformRecord::concat(TransformRecord& out, const TransformRecord& parent, const MATRIX& matrix,
                             const ColorTransform* transform) {
    // MATRIX::concat brings its operands to a common form in place: the
    // caller's matrices stay as they are.
    MATRIX node = matrix;
    MATRIX above = parent.matrix;
    MATRIX::concat(node, above, out.matrix);
    if (transform) {
        ColorTransform::combine(out.colorTransform, parent.colorTransform, *transform);
    } else {
        out.colorTransform = parent.colorTransform;
    }
    out.flags = 0;
}
