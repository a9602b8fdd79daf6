// PlatformWebViewIOS: the phone's web view behind a StageWebView. It lies
// over the stage view at the view port, mapped through the stage's display
// matrix (its frame in view pixels), while the StageWebView is on a stage.
// It draws no page content: a bitmap of the view port comes out opaque
// white. Loading, navigation and focus are not built yet: they fail with a
// "not built yet" error.
#pragma once

#include "extensions/webview/PlatformWebView.h"

class PlatformWebViewIOS final : public PlatformWebView {
public:
    using PlatformWebView::PlatformWebView;

    // The native view's frame in view pixels (empty off the stage).
    const SRECT& frame() const { return m_frame; }
    bool isOnStage() const { return m_stage != nullptr; }

    void stop() override;
    void reload() override;
    Nerith::String* location() override;
    Nerith::String* title() override;
    bool isHistoryBackEnabled() override;
    void historyBack() override;
    bool isHistoryForwardEnabled() override;
    void historyForward() override;
    void loadURL(Nerith::String* url) override;
    void loadString(Nerith::String* text, Nerith::String* mimeType) override;
    void assignFocus(int32_t direction) override;
    void updateViewPort() override;
    void setStage(DisplayList* stage) override;
    void removeFromStage(DisplayList* stage) override;
    void onNativeFocusOut() override {}
    bool drawViewPortToBitmapData(PlayerScript::BitmapDataObject* bitmap) override;

private:
    DisplayList* m_stage = nullptr;
    SRECT m_frame{0, 0, 0, 0};
};
