// CTViewClient: the platform's client of a player's view. It makes the
// display context of the player's engine type over the player's GL context
// and its stage view's layer, software canvases for bitmaps, and answers
// the view's size from the stage view. Its canvases, and its display
// contexts', lock through the process's canvas lock: display nodes keep
// theirs until the collector's last sweep, after the client has gone.
// Headless as it stands: full screen is only a state it keeps, and the
// presented frame stays in the layer for read-back.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "player/view/ViewClient.h"
#include "render/gpu/context/GLRenderTargetHost.h"

class CTPlayer;
class Telemetry;
class TextEditController;

class CTViewClient : public coreplayer::ViewClient, private GLRenderTargetHost {
public:
    // The player must have a stage view attached before the view draws.
    explicit CTViewClient(CTPlayer* player, Telemetry* telemetry = nullptr);
    ~CTViewClient() override;

    std::unique_ptr<DisplayContext> createDisplayContext(coreplayer::View& view, int32_t width,
                                                         int32_t height) override;
    std::unique_ptr<Canvas> createCanvas(int32_t width, int32_t height, int32_t format,
                                         uint32_t flags) override;
    // The stage view's pixel size from the origin; empty without one.
    void getViewBounds(SRECT& out) const override;
    CTViewClient* platformViewClient() override { return this; }
    void getStageViewPixelSize(int32_t* width, int32_t* height) const override;
    // The stage view's answer (never without one).
    bool isFullScreen() const override;
    // Asks the stage view only for a change.
    void setFullScreen(bool enter) override;
    // The root view is letterboxed to the new source again.
    void fullScreenSourceChanged() override;
    bool takeFirstDisplayRequest() override { return !std::exchange(m_firstDisplayTaken, true); }
    // The stage view's text controller puts committed text into fields.
    bool handlesTextInput() const override { return true; }
    // ---- The classic fields' native editing, through the controller ----
    bool showSoftKeyboard() override;
    // Ends the editing too.
    bool hideSoftKeyboard() override;
    bool isKeyboardActive() const override;
    void onEditTextSelectionChanged(bool focused) override;
    TextEditController& textEditController() { return *m_textEditController; }

    // The orientation through the stage view, up to its root view
    // controller; the constructor applies the descriptor's aspect ratio and
    // auto-orientation.
    const char* getOrientation() const override;
    void setOrientation(const char* orientation) override;
    const char* getDeviceOrientation() const override;
    int32_t getAspectRatio() const override;
    void setAspectRatio(const char* aspectRatio) override;
    bool getAutoOrients() const override;
    void setAutoOrients(bool on) override;

    CTPlayer* player() const { return m_player; }

private:
    // The GL display contexts' render target: the player's surface
    // configuration, its OpenGL ES 2 context and the stage view's layer.
    bool getSurfaceConfig(SurfaceConfig& out) const override;
    ioskit::GLContext* renderContext() const override;
    ioskit::EAGLLayer* stageLayer() const override;
    int32_t stageQuality() const override;
    int32_t stageColour() const override;

    CTPlayer* m_player;
    Telemetry* m_telemetry;
    bool m_firstDisplayTaken = false;
    std::unique_ptr<TextEditController> m_textEditController;
};
