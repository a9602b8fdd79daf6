// CTStageViewController: the stage view's own controller. It slides the
// stage up so that an edited text field stays visible above the soft
// keyboard: the stage view's transform moves by the text's offset out of
// the visible rectangle. Animations complete at once here; a request that
// comes while one is applied is kept and applied after it (the latest wins).
#pragma once

#include "platform/ios/player/CTStageView.h"

class CTStageViewController {
public:
    // The view knows its controller while the controller lives.
    explicit CTStageViewController(CTStageView& stageView) : m_stageView(stageView) {
        m_stageView.setViewController(this);
    }
    ~CTStageViewController() {
        if (m_stageView.viewController() == this)
            m_stageView.setViewController(nullptr);
    }
    CTStageViewController(const CTStageViewController&) = delete;
    CTStageViewController& operator=(const CTStageViewController&) = delete;
    CTStageView& stageView() const { return m_stageView; }

    // Moves the stage vertically so that the text rectangle (view points)
    // shows inside the visible rectangle: centred in it when outside, never
    // beyond the view's bounds; back to no offset when it already shows.
    void scrollRectIntoView(const CTViewRect& text, const CTViewRect& visible);

    // While a stage web view has scrolled itself, the stage stays put.
    bool stageWebViewScrolled() const { return m_stageWebViewScrolled; }
    void setStageWebViewScrolled(bool scrolled) { m_stageWebViewScrolled = scrolled; }
    const CTViewTransform& pendingTransform() const { return m_pendingTransform; }
    bool isTransforming() const { return m_textFieldIsTransforming; }

    // The vertical offset that shows the text: 0 when it lies inside the
    // visible rectangle vertically, else the offset that centres it, at
    // least 0 and at most the bounds' height less the visible height.
    static float scrollOffset(const CTViewRect& text, const CTViewRect& visible, float boundsHeight);

private:
    void animateTransform(const CTViewTransform& transform);

    CTStageView& m_stageView;
    CTViewTransform m_pendingTransform;
    bool m_textFieldIsTransforming = false;
    bool m_stageWebViewScrolled = false;
};
