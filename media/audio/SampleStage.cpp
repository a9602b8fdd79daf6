#include "media/audio/SampleStage.h"

#include "media/audio/SampleDropStage.h"
#include "media/audio/SampleStretchStage.h"
#include "media/audio/SoundFormat.h"

SampleStage* SampleStage::createFor(uint32_t format) {
    // The stretch reads 16-bit samples: 8-bit sound drops frames instead.
    if (soundformat::isStereo(format) || !soundformat::is16Bit(format))
        return new SampleDropStage();
    return new SampleStretchStage();
}
