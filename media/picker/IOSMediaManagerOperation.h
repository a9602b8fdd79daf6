// IOSMediaManagerOperation: the device's camera-roll operation. A save
// copies the canvas's pixels into the album once enough memory is free; a
// browse opens the photo-library picker through a BrowseImageController,
// which the operation keeps until it is deleted.
#pragma once

#include <memory>

#include "media/picker/MediaManager.h"

class BrowseImageController;

class IOSMediaManagerOperation final : public MediaManagerOperation {
public:
    explicit IOSMediaManagerOperation(CorePlayer* player);

    void addBitmapData(Canvas* canvas) override;
    void browseForImage() override;
    void browseForImageWithOptions(double width, double height, const SRECT& origin) override;

private:
    ~IOSMediaManagerOperation() override;
    // A new controller unless a browse is open (then error 2041).
    bool startBrowse();

    std::shared_ptr<BrowseImageController> m_browseController;
};
