// CTDefaultImageViewController: the launch view's controller, the window's
// root from the launch until the stage has loaded. The bundle carries no
// launch images, so the launch view shows the window's background only; it
// keeps the orientation it saw for the stage's controller.
#pragma once

#include <cstdint>

class CTDefaultImageViewController {
public:
    // The launch view leaves the window.
    void stageLoaded() { m_stageLoaded = true; }
    bool isStageLoaded() const { return m_stageLoaded; }
    // The launch view no longer follows the device's rotation.
    void stopListeningForRotation() { m_listensForRotation = false; }
    bool listensForRotation() const { return m_listensForRotation; }

private:
    bool m_stageLoaded = false;
    bool m_listensForRotation = true;
};
