#include "media/camera/CameraRawCodec.h"

#include "media/camera/PlatformCamera.h"

bool CameraRawCodec::describeCodec(std::string& out) const {
    out = "Software,RGB,Korva,,";
    return true;
}

bool CameraRawCodec::showFrame(SObject* node, PlatformCamera& camera, int32_t buffer, int32_t width,
                               int32_t height) {
    // Camera frames are copied in as pixels: never an unconverted frame.
    SBitmapCore* target = prepareOutput(node, width, height, false, false);
    if (target == nullptr)
        return false;
    target->lockBits(true);
    camera.copyToBitmap(buffer, *target);
    target->unlockBits();
    countFrame();
    return true;
}
