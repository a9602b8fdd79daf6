#include "media/video/RateAdapter.h"

#include "media/audio/SoundFormat.h"
#include "media/video/FrameDropper.h"
#include "media/video/TimeScaleAdapter.h"

RateAdapter* RateAdapter::createFor(uint32_t format) {
    if (soundformat::isStereo(format))
        return new FrameDropper();
    return new TimeScaleAdapter();
}
