#include "media/picker/IOSMediaManagerOperation.h"

#include "display/geometry/Rect.h"
#include "media/picker/BrowseImageController.h"
#include "media/picker/ImageSaveRequest.h"
#include "media/picker/MediaErrorIds.h"
#include "platform/ioskit/PhotoLibrary.h"
#include "render/software/Canvas.h"

IOSMediaManagerOperation::IOSMediaManagerOperation(CorePlayer* player) : MediaManagerOperation(player) {}

IOSMediaManagerOperation::~IOSMediaManagerOperation() = default;

void IOSMediaManagerOperation::addBitmapData(Canvas* canvas) {
    if (canvas == nullptr || !canvas->lock(nullptr, 0))
        return;
    const uint8_t* pixels = canvas->bits();
    const int32_t width = canvas->width();
    const int32_t height = canvas->height();
    const int32_t rowBytes = canvas->rowBytes();
    const uint64_t needed = uint64_t(height > 0 ? height : 0) * uint64_t(rowBytes > 0 ? rowBytes : 0);
    uint64_t freeBytes = 0;
    if (!ioskit::freeMemoryBytes(freeBytes) || freeBytes < needed) {
        postStatus(media_picker::kErrorNotEnoughMemory);
        canvas->unlock(0);
        return;
    }
    // The album keeps its completion target until it has called back.
    auto request = std::make_shared<ImageSaveRequest>(link());
    if (!request->didReceiveMemoryWarning())
        ioskit::saveToPhotosAlbum(pixels, width, height, rowBytes,
                                  [request](bool failed) { request->didFinishSaving(failed); });
    canvas->unlock(0);
}

bool IOSMediaManagerOperation::startBrowse() {
    if (BrowseImageController::browseInProgress()) {
        postBrowse(media_picker::kErrorPickerBusy, false, "", "", "");
        return false;
    }
    m_browseController = std::make_shared<BrowseImageController>(link());
    return true;
}

void IOSMediaManagerOperation::browseForImage() {
    if (startBrowse())
        m_browseController->show();
}

void IOSMediaManagerOperation::browseForImageWithOptions(double width, double height, const SRECT& origin) {
    if (!startBrowse())
        return;
    if (width != 0 || height != 0 || origin.xmin != origin.xmax || origin.ymin != origin.ymax)
        m_browseController->customizePopover(width, height, origin);
    m_browseController->show();
}
