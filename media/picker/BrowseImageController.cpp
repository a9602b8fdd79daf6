#include "media/picker/BrowseImageController.h"

#include "media/picker/MediaBuffer.h"
#include "media/picker/PickedFileImage.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/MainThreadQueue.h"
#include "platform/ioskit/SystemVersion.h"
#include "display/geometry/Rect.h"

namespace {

// Main thread only.
bool g_browseInProgress = false;

bool isTablet() { return ioskit::currentDevice().userInterfaceIdiom == ioskit::kUserInterfaceIdiomPad; }

}  // namespace

BrowseImageController::BrowseImageController(std::shared_ptr<OperationLink> link) : m_link(std::move(link)) {
    g_browseInProgress = true;
    m_presentation.popover = isTablet();
    if (m_link->operation != nullptr)
        m_link->operation->setHeld(true);
}

// A browse its player stopped never answers: it must not hold the process's
// one browse for good.
BrowseImageController::~BrowseImageController() {
    if (!m_finished) {
        g_browseInProgress = false;
        dismiss();
    }
    if (m_link->operation != nullptr) {
        m_link->operation->setHeld(false);
        m_link->operation = nullptr;
    }
}

bool BrowseImageController::browseInProgress() { return g_browseInProgress; }

void BrowseImageController::customizePopover(double width, double height, const SRECT& origin) {
    // Older systems drew narrow popovers themselves; from 5.0 on the
    // picker needs its width kept within the popover's range.
    if (ioskit::compareVersions(ioskit::currentDevice().systemVersion, "5.0") >= 0) {
        if (width < kMinimumPopoverWidth)
            width = kMinimumPopoverWidth;
        else if (width > kMaximumPopoverWidth)
            width = kMaximumPopoverWidth;
    }
    m_presentation.customized = true;
    m_presentation.width = float(width);
    m_presentation.height = float(height);
    m_presentation.originX = float(origin.xmin);
    m_presentation.originY = float(origin.ymin);
    m_presentation.originWidth = float(origin.xmax - origin.xmin);
    m_presentation.originHeight = float(origin.ymax - origin.ymin);
}

void BrowseImageController::show() {
    std::weak_ptr<BrowseImageController> self = weak_from_this();
    ioskit::mainThreadQueue().post([self] {
        if (std::shared_ptr<BrowseImageController> controller = self.lock())
            controller->loadImagePicker();
    });
}

void BrowseImageController::loadImagePicker() {
    ioskit::PickerPresentation presentation = m_presentation;
    if (!presentation.popover)
        presentation.customized = false;
    std::weak_ptr<BrowseImageController> self = weak_from_this();
    ioskit::presentLibraryPicker(
        presentation,
        [self](std::vector<uint8_t> file) {
            if (std::shared_ptr<BrowseImageController> controller = self.lock())
                controller->didPick(std::move(file));
        },
        [self] {
            if (std::shared_ptr<BrowseImageController> controller = self.lock())
                controller->didCancel();
        });
}

void BrowseImageController::dismiss() { ioskit::dismissLibraryPicker(); }

void BrowseImageController::finish() {
    m_finished = true;
    g_browseInProgress = false;
    if (m_link->operation != nullptr) {
        m_link->operation->setHeld(false);
        m_link->operation = nullptr;
    }
}

void BrowseImageController::sendCancel() {
    if (m_link->operation != nullptr)
        m_link->operation->postBrowse(0, false, "", "", "");
    finish();
}

void BrowseImageController::didPick(std::vector<uint8_t> file) {
    dismiss();
    auto buffer = std::make_unique<PlatformMediaBuffer>();
    buffer->setImage(media_picker::pickedImageFromFile(file.data(), file.size()));
    if (m_link->operation != nullptr)
        m_link->operation->postBuffer(std::move(buffer), "image");
    finish();
}

void BrowseImageController::didCancel() {
    dismiss();
    sendCancel();
}
