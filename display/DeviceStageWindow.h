// DeviceStageWindow: the phone's stage window, the one the component
// factory makes. Orientation and the supported orientations go to the
// view; source rectangles are taken from code of SWF 16 and earlier only;
// the phone has no native windows.
#pragma once

#include "display/StageWindow.h"

namespace PlayerScript {

class StageObject;

class DeviceStageWindow : public StageWindow {
public:
    using StageWindow::StageWindow;

    bool ownerQuery() override { return true; }
    void setFullScreenSourceRect(Nerith::ScriptInstance* rect) override;

    // The view's orientation operations; without a view the stage stands
    // upright and does not turn.
    virtual void setOrientation(const char* orientation);
    virtual void setAspectRatio(const char* aspectRatio);
    virtual const char* getDeviceOrientation();
    virtual bool getAutoOrients();
    virtual void setAutoOrients(bool on);
    // A new Vector.<String> of the orientations the platform supports.
    virtual Nerith::ScriptInstance* getSupportedOrientations();
    // Whether the view renders through the GPU (render mode 2).
    virtual bool isWmodeGPU();
    virtual bool allowsFullScreen();
    // The owner's check; then the held vector, made on the first read with
    // one Stage3D of index 0, which takes the view's first Stage3D slot.
    virtual Nerith::ScriptInstance* getStage3Ds(StageObject* stage);
    // The owner's check; the view recounts its stage videos; then the held
    // vector, made anew when its length differs, holding the StageVideo of
    // each of the view's entries (made for an entry that has none).
    virtual Nerith::ScriptInstance* getStageVideos(StageObject* stage);
    // The phone has no native windows: null, and no check.
    virtual Nerith::ScriptInstance* getNativeWindow() { return nullptr; }
};

}  // namespace PlayerScript
