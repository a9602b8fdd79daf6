// BrowseImageController: one photo-library browse. It shows the library
// picker on the next turn of the main-thread queue (full screen on a phone,
// in a popover on a tablet, sized and pointed as script asked), and
// reports the pick (the picture, in a media buffer) or a cancel to its
// operation, whose endpoint it keeps from being released until then. Only
// one browse is open in the process at a time.
#pragma once

#include <memory>
#include <vector>

#include "media/picker/MediaManager.h"
#include "platform/ioskit/PhotoLibrary.h"

class BrowseImageController : public std::enable_shared_from_this<BrowseImageController> {
public:
    static constexpr double kMinimumPopoverWidth = 320;
    static constexpr double kMaximumPopoverWidth = 600;

    explicit BrowseImageController(std::shared_ptr<OperationLink> link);
    ~BrowseImageController();
    BrowseImageController(const BrowseImageController&) = delete;
    BrowseImageController& operator=(const BrowseImageController&) = delete;

    static bool browseInProgress();

    // Script's popover size (the width clamped to 320 .. 600) and the
    // rectangle, left, top, right, bottom, it points at.
    void customizePopover(double width, double height, const SRECT& origin);
    // The view is added: the picker shows on the next turn.
    void show();

    void didPick(std::vector<uint8_t> file);
    void didCancel();

private:
    void loadImagePicker();
    void dismiss();
    void finish();
    void sendCancel();

    std::shared_ptr<OperationLink> m_link;
    ioskit::PickerPresentation m_presentation;
    bool m_finished = false;
};
