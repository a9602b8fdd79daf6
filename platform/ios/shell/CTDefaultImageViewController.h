// CTDefaultImageViewController: the window's first root view controller,
// which shows the bundle's launch image from the moment the window shows
// until the stage is ready. The image is the active descriptor's choice
// (CTAppDescriptor's launch images). The first valid device rotation seen
// during the launch turns the image and fixes the launch orientation that
// the stage's controller starts with; later rotations are not followed. The
// controller never turns the interface itself.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ios/player/CTStageView.h"

class CTAppController;
namespace ioskit {
class Image;
}

// The view that shows the launch image.
struct CTLaunchImageView {
    std::shared_ptr<const ioskit::Image> image;
    CTViewRect frame;
};

class CTDefaultImageViewController {
public:
    explicit CTDefaultImageViewController(CTAppController& delegate);
    ~CTDefaultImageViewController();
    CTDefaultImageViewController(const CTDefaultImageViewController&) = delete;
    CTDefaultImageViewController& operator=(const CTDefaultImageViewController&) = delete;

    // Makes the image view with the launch image; a descriptor with a
    // default orientation stores the launch orientation (3 when landscape
    // is wanted, else 1).
    void loadView();
    // Starts following the device's rotation.
    void viewDidLoad();
    void startListeningForRotation();
    void stopListeningForRotation();
    // The first rotation to orientation 1 to 4 turns the status bar and the
    // image and becomes the launch orientation; listening then stops.
    void deviceDidRotate();
    void setImageViewForDeviceOrientation(int32_t orientation);

    bool shouldAutorotate() const { return false; }
    uint32_t supportedInterfaceOrientations() const { return 0; }
    bool shouldAutorotateToInterfaceOrientation(int32_t) const { return false; }

    // Hands the image view over (the stage's controller shows it until the
    // stage shows); null when it is gone.
    std::unique_ptr<CTLaunchImageView> detachImageView();
    // The stage has loaded: the image view, when still held, goes.
    void stageLoaded();

    const CTLaunchImageView* defaultImageView() const { return m_imageView.get(); }
    bool hasLaunchCompleted() const { return m_hasLaunchCompleted; }
    void setHasLaunchCompleted(bool completed) { m_hasLaunchCompleted = completed; }
    bool listeningForRotation() const { return m_listeningForRotation; }
    void setListeningForRotation(bool listening) { m_listeningForRotation = listening; }

private:
    CTAppController& m_delegate;
    std::unique_ptr<CTLaunchImageView> m_imageView;
    bool m_hasLaunchCompleted = false;
    bool m_listeningForRotation = false;
    uint64_t m_rotationObserver = 0;
};
