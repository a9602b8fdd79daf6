// StageFramePresenter: the stage's frames on their way to the window, with
// the native controls shown over the stage (a StageText's field) drawn on
// them: on each frame the stage presents, and while a control shows also
// on the stage's last frame at each refresh, since its text and caret
// change without the stage drawing anew. The rows a control covered show
// the stage again once it is gone.
#pragma once

#include <cstdint>
#include <vector>

class CTStageView;

namespace ioskit {
class Window;
}

class StageFramePresenter {
public:
    StageFramePresenter(ioskit::Window& window, CTStageView& stageView)
        : m_window(window), m_stageView(stageView) {}

    // A frame the stage presented, its rows changedTop..changedBottom
    // changed; the window shows it moved up by `scrolledRows` of its rows.
    void stageFrame(const std::vector<uint8_t>& frame, int32_t width, int32_t height, int32_t scrolledRows,
                    int32_t changedTop, int32_t changedBottom);
    // A display refresh.
    void refresh();

private:
    // The frame with the shown controls drawn on it; false when none shows.
    bool presentWithControls(const std::vector<uint8_t>& frame, int32_t width, int32_t height);

    ioskit::Window& m_window;
    CTStageView& m_stageView;
    std::vector<uint8_t> m_drawn;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_scrolledRows = 0;
    // Whether the last frame shown had controls drawn on it.
    bool m_controlsShown = false;
};
