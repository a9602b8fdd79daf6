#include "platform/runner/StageFramePresenter.h"

#include "platform/ios/player/CTNativeControls.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/Window.h"

void StageFramePresenter::stageFrame(const std::vector<uint8_t>& frame, int32_t width, int32_t height,
                                     int32_t scrolledRows, int32_t changedTop, int32_t changedBottom) {
    m_width = width;
    m_height = height;
    m_scrolledRows = scrolledRows;
    const bool hadControls = m_controlsShown;
    m_controlsShown = presentWithControls(frame, width, height);
    if (m_controlsShown)
        return;
    if (hadControls)
        m_window.present(frame.data(), width, height, scrolledRows);
    else
        m_window.present(frame.data(), width, height, scrolledRows, changedTop, changedBottom);
}

void StageFramePresenter::refresh() {
    if (m_width == 0 || (!m_controlsShown && !ctnativecontrols::anyShown()))
        return;
    const std::vector<uint8_t>& frame = m_stageView.layer().presentedFrame();
    if (frame.size() != size_t(m_width) * size_t(m_height) * 4)
        return;
    m_controlsShown = presentWithControls(frame, m_width, m_height);
    if (!m_controlsShown)
        m_window.present(frame.data(), m_width, m_height, m_scrolledRows);
}

bool StageFramePresenter::presentWithControls(const std::vector<uint8_t>& frame, int32_t width,
                                              int32_t height) {
    const float viewWidth = m_stageView.bounds().width;
    if (viewWidth <= 0 || !ctnativecontrols::anyShown())
        return false;
    m_drawn = frame;
    ctnativecontrols::drawOver(m_drawn, width, height, double(width) / viewWidth);
    m_window.present(m_drawn.data(), width, height, m_scrolledRows);
    return true;
}
