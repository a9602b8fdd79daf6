// CTStandaloneViewController: the stage's root view controller. It holds
// the stage view (in the place of its own view and the stage view's
// controller), binds the runtime's player to it with the player's view and
// view client, shows the stage once it has loaded (the launch view then
// goes), keeps the player's content size equal to its bounds, and owns the
// orientation and full-screen state. Rotations complete at once, on the
// next turn of the run loop: the view takes its turned bounds (a desktop
// window turns by resizing) and the stage hears "orientationChange"; the
// system's rotations, which follow the device while the stage turns with
// it, first ask script ("orientationChanging").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ios/player/CTStageView.h"
#include "platform/ios/shell/OrientationRules.h"

class CTAppController;
class CTPlayer;
class CTStageViewController;
class CTViewClient;

namespace coreplayer {
class View;
}

namespace ioskit {
class Timer;
}

namespace PlayerScript {
class PlayerAvmCore;
}

class CTStandaloneViewController final : public CTFullScreenChaining, public CTOrientationChaining {
public:
    static constexpr const char* kWillRotateNotification = "CTViewWillRotateNotification";
    static constexpr const char* kDidRotateNotification = CTStageView::kViewDidRotateNotification;

    // The view of the frame (the screen's application frame), its stage
    // view driving frames at once; the orientation rules from the
    // descriptor.
    CTStandaloneViewController(CTAppController& delegate, const CTViewRect& frame);
    ~CTStandaloneViewController();
    CTStandaloneViewController(const CTStandaloneViewController&) = delete;
    CTStandaloneViewController& operator=(const CTStandaloneViewController&) = delete;

    CTStageView& stageView() { return *m_stageView; }
    // The stage view's own controller (the keyboard scroll).
    CTStageViewController& stageViewController() { return *m_stageViewController; }

    // ---- The player ----
    // The platform window's making: the stage view shows the player, which
    // draws through a player view and its view client.
    void bindPlayer(CTPlayer* player);
    // Drops the player view and client and detaches the player.
    void unbindPlayer();
    coreplayer::View* playerView() const { return m_playerView.get(); }

    // ---- Showing the stage ----
    // The stage-loaded notification: the layout now, the stage shown on the
    // next turn (unless a rotation runs).
    void stageLoaded();
    bool isStageLoaded() const { return m_stageLoaded; }
    bool isStageLoadCodeReady() const { return m_stageLoadCodeReady; }
    // The view's bounds; the player's content size follows them.
    void setBounds(const CTViewRect& bounds);
    const CTViewRect& bounds() const { return m_bounds; }

    // ---- Orientation ----
    int32_t orientation() const override { return m_orientation; }
    int32_t pendingOrientation() const override { return m_pendingOrientation; }
    bool isReorienting() const override { return m_reorienting; }
    int32_t aspectRatio() const override { return m_rules.aspectRatio; }
    void setAspectRatio(int32_t ratio) override { m_rules.aspectRatio = ratio; }
    bool autoOrients() const override { return m_rules.autoOrients; }
    void setAutoOrients(bool on) override { m_rules.autoOrients = on; }
    // The device's orientation last seen, for the whole process.
    int32_t deviceOrientation() const override;
    int32_t supportedInterfaceOrientations() const;
    bool shouldAutorotateAsPerAspectRatio(int32_t orientation) const;
    // Whether the system may turn the interface to the orientation now; an
    // allowed one becomes the stage view's current orientation.
    bool shouldAutorotateToInterfaceOrientation(int32_t orientation);
    // Turns the stage when it is shown, no rotation runs and the
    // orientation is new; always makes it the pending one.
    void setOrientation(int32_t orientation) override;
    // A rotation the system began (it ends with didRotate).
    void willRotate(int32_t orientation);
    void didRotate();
    // The device turned: its orientation is noted, and while the stage
    // turns with the device the system turns the interface when allowed.
    void deviceDidRotate();

    // ---- Full screen ----
    // The application's status bar is hidden.
    bool isFullScreen() const override { return m_fullScreen; }
    // Hides or shows the status bar, gives the root view the full-screen
    // rectangle and tells the stage ("fullScreen"). During a rotation the
    // toggle waits for its end.
    void setFullScreen(bool fullScreen) override;
    // The root view's frame (screen points): its bounds follow, and the
    // stage is laid out and drawn at once.
    void setRootViewFrame(const CTViewRect& frame) override;
    const CTViewRect& rootViewFrame() const override { return m_rootViewFrame; }

private:
    void updateLayout(bool stageLoading);
    void unhideView();
    void startListeningForRotation();
    void stopListeningForRotation();
    void didReorientFromOrientation(int32_t oldOrientation);
    // The stage's orientation events; changing answers whether script
    // prevented the turn.
    bool dispatchOrientationChanging(int32_t before, int32_t after);
    void dispatchOrientationChange(int32_t before, int32_t after);
    PlayerScript::PlayerAvmCore* avmCore() const;
    void dispatchFullScreen();
    int32_t apiVersionCode() const;
    // Runs the work on the run loop's next turn while the controller lives.
    void onNextTurn(std::function<void()> work) { afterDelay(0, std::move(work)); }
    // Runs the work once the seconds have passed on the clock, while the
    // controller lives.
    void afterDelay(double seconds, std::function<void()> work);

    CTAppController& m_delegate;
    CTViewRect m_bounds;
    CTViewRect m_rootViewFrame;
    std::unique_ptr<CTStageView> m_stageView;
    std::unique_ptr<CTStageViewController> m_stageViewController;
    std::unique_ptr<CTViewClient> m_viewClient;
    std::unique_ptr<coreplayer::View> m_playerView;
    CTPlayer* m_player = nullptr;
    orientationrules::OrientationState m_rules;
    std::vector<std::shared_ptr<ioskit::Timer>> m_nextTurns;
    uint64_t m_loadObserver = 0;
    uint64_t m_rotationObserver = 0;
    bool m_listeningForRotation = false;
    int32_t m_orientation = 1;
    int32_t m_pendingOrientation = 0;
    bool m_stageLoaded = false;
    bool m_stageLoadCodeReady = false;
    bool m_reorienting = false;
    bool m_fullScreenChangePending = false;
    bool m_fullScreen = false;
};
