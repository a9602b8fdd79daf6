#include "platform/ios/player/CTStageViewController.h"

#include <algorithm>

float CTStageViewController::scrollOffset(const CTViewRect& text, const CTViewRect& visible,
                                          float boundsHeight) {
    if (text.y >= visible.y && text.y + text.height <= visible.y + visible.height)
        return 0;
    const float centred = (text.y - visible.y) - 0.5f * (visible.height - text.height);
    return std::min(std::max(centred, 0.0f), boundsHeight - visible.height);
}

void CTStageViewController::scrollRectIntoView(const CTViewRect& text, const CTViewRect& visible) {
    if (m_stageWebViewScrolled)
        return;
    const float offset = scrollOffset(text, visible, m_stageView.bounds().height);
    // The current transform translated so that its vertical translation
    // becomes minus the offset.
    CTViewTransform transform = m_stageView.transform();
    const float dy = -transform.ty - offset;
    transform.tx += transform.c * dy;
    transform.ty += transform.d * dy;
    m_pendingTransform = transform;
    if (!m_textFieldIsTransforming)
        animateTransform(transform);
}

void CTStageViewController::animateTransform(const CTViewTransform& transform) {
    if (m_stageView.transform() == transform)
        return;
    m_textFieldIsTransforming = true;
    m_stageView.setTransform(transform);
    // The animation has ended: the latest request wins.
    m_textFieldIsTransforming = false;
    animateTransform(m_pendingTransform);
}
