// The bitmap span routine tables, by bitmap format: read-only from start-up.
#include "render/software/kernels/BitmapSampler.h"

const BitmapSampleRun gBitmapSamplers[kBitmapFormatSlots] = {
    sampleNearest, sampleNearest, sampleNearest, sampleNearest, sampleNearest, sampleNearest, nullptr};

const BitmapSampleRun gSmoothBitmapSamplers[kBitmapFormatSlots] = {
    sampleBilinear, sampleBilinear, sampleBilinear, sampleBilinear, sampleBilinear, sampleBilinear, nullptr};

// Bitmaps of fewer than 8 bits a pixel are never copied directly: their
// fills sample them.
const BitmapCopyRun gDirectBitmapCopiers[kCanvasFormatCount][kBitmapFormatSlots] = {
    {nullptr, nullptr, nullptr, copyNearestTo555, copyNearestTo555, copyNearestTo555, nullptr},
    {nullptr, nullptr, nullptr, copyNearestTo8888, copyNearestTo8888, copyNearestTo8888, nullptr},
    {nullptr, nullptr, nullptr, copyNearestTo8888, copyNearestTo8888, copyNearestTo8888, nullptr},
};

const BitmapCopyRun gDirectSmoothCopiers[kBitmapFormatSlots] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, copyBilinearTo8888, nullptr};
