#include "platform/ios/shell/CTDefaultImageViewController.h"

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/DeviceOrientation.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/Image.h"
#include "platform/ioskit/NotificationCenter.h"

CTDefaultImageViewController::CTDefaultImageViewController(CTAppController& delegate) : m_delegate(delegate) {}

CTDefaultImageViewController::~CTDefaultImageViewController() {
    stopListeningForRotation();
}

void CTDefaultImageViewController::loadView() {
    m_hasLaunchCompleted = false;
    m_listeningForRotation = false;
    CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
    m_imageView = std::make_unique<CTLaunchImageView>();
    m_imageView->image = descriptor.currentLaunchImage();
    if (m_imageView->image != nullptr)
        m_imageView->frame = {0, 0, float(m_imageView->image->width()), float(m_imageView->image->height())};
    if (descriptor.hasDefaultOrientation())
        m_delegate.storeLaunchOrientation(descriptor.wantsLandscape() ? 3 : 1);
}

void CTDefaultImageViewController::viewDidLoad() {
    startListeningForRotation();
}

void CTDefaultImageViewController::startListeningForRotation() {
    if (m_listeningForRotation)
        return;
    m_rotationObserver = ioskit::NotificationCenter::defaultCenter().addObserver(
        ioskit::kDeviceOrientationDidChangeNotification, [this](const void*) { deviceDidRotate(); });
    m_listeningForRotation = true;
}

void CTDefaultImageViewController::stopListeningForRotation() {
    if (!m_listeningForRotation)
        return;
    ioskit::NotificationCenter::defaultCenter().removeObserver(m_rotationObserver);
    m_listeningForRotation = false;
}

void CTDefaultImageViewController::deviceDidRotate() {
    const int32_t orientation = ioskit::deviceOrientation();
    if (orientation < 1 || orientation > 4)
        return;
    ioskit::setStatusBarOrientation(orientation);
    setImageViewForDeviceOrientation(orientation);
    m_delegate.storeLaunchOrientation(orientation);
    stopListeningForRotation();
}

void CTDefaultImageViewController::setImageViewForDeviceOrientation(int32_t orientation) {
    if (m_imageView == nullptr)
        return;
    m_imageView->image = CTAppDescriptor::activeDescriptor().defaultImageForDeviceOrientation(orientation);
    const ioskit::DeviceProfile& device = ioskit::currentDevice();
    m_imageView->frame = {0, 0, float(device.screenWidth), float(device.screenHeight)};
}

std::unique_ptr<CTLaunchImageView> CTDefaultImageViewController::detachImageView() {
    return std::move(m_imageView);
}

void CTDefaultImageViewController::stageLoaded() {
    m_hasLaunchCompleted = true;
    m_imageView.reset();
}
