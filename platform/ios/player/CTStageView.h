// CTStageView: the view that shows the player's stage. Here it holds what
// the player tells it: that its content has loaded (after the first frame
// step that found the view).
#pragma once

class CTStageView {
public:
    // The player's first frame step has run with this view attached.
    void didLoad() { m_didLoadCount++; }
    int didLoadCount() const { return m_didLoadCount; }

private:
    int m_didLoadCount = 0;
};
