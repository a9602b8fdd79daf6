// Fitting an auto-sized field's bounds to its text.
#include <algorithm>

#include "text/field/RichEdit.h"

namespace {

// The gutter between the bounds and the view, on each side.
constexpr int32_t kGutter = RichEdit::kViewInset;

}  // namespace

void RichEdit::setAutoSize(int32_t mode) {
    m_autoSize = mode;
    invalidateMetrics();
    m_boundsValid = false;
}

const SRECT& RichEdit::computeAutoSizeBounds() {
    if (m_autoSize == kAutoSizeNone)
        return m_bounds;
    updateTransform();
    if (m_boundsValid)
        return m_bounds;

    // From SWF 8 the widest indents and margins of any line add to the width.
    int32_t extra = 0;
    if (swfVersion() >= 8) {
        for (int32_t line = 0; line < m_lineCount; line++) {
            LineLayout layout;
            lineLayout(line, &layout);
            const int32_t left = layout.leftTotal + layout.leftMargin;
            extra = std::max(extra, left < 0 ? layout.rightMargin : left + layout.rightMargin);
        }
    }
    SRECT text{0, textWidth() + extra, 0, textHeight()};
    // An editable field keeps room for the caret past the last character.
    if (!isReadOnlyOrStyled()) {
        EDeviceScope lock(m_device);
        m_charFormat.ensureMetrics(m_device, swfVersion());
        text.xmax += (m_charFormat.ascent + m_charFormat.descent) / 2 / 2;
    }
    if (!usesEmbeddedFonts())
        m_deviceMatrix.transformRect(text, text);
    text.inset(-kGutter);
    const int32_t width = text.xmax - text.xmin;

    SRECT fitted = m_bounds;
    if (!wordWrap()) {
        if (m_autoSize == kAutoSizeLeft) {
            fitted.xmax = fitted.xmin + width;
        } else if (m_autoSize == kAutoSizeCenter) {
            const int32_t centre = (m_bounds.xmin + m_bounds.xmax) / 2;
            fitted.xmin = centre - width / 2;
            fitted.xmax = centre + width / 2;
        } else if (m_autoSize == kAutoSizeRight) {
            fitted.xmin = fitted.xmax - width;
        }
    }
    fitted.ymax = fitted.ymin + (text.ymax - text.ymin);

    if (fitted.xmin != m_bounds.xmin || fitted.xmax != m_bounds.xmax || fitted.ymin != m_bounds.ymin ||
        fitted.ymax != m_bounds.ymax) {
        m_bounds = fitted;
        // The view follows the new bounds.
        m_needsRedraw = true;
        updateTransform();
    }
    m_scrollV = 0;
    m_scrollH = 0;
    m_boundsValid = true;
    return m_bounds;
}
