// Built outside the test batches: the codec's header defines macros and
// short type names of its own.
#include "tests/content/images/JxrTestImages.h"

#include <windowsmediaphoto.h>

#include <cstring>

#include "content/images/JxrContainer.h"

namespace {

// Codes `channels` (3: B, G, R of 4-byte pixels; 1: one byte a pixel) at
// the end of the container's output.
void encodePlane(JxrContainer& container, const std::vector<uint8_t>& pixels, int width, int height, int channels) {
    const size_t pixelBytes = channels == 3 ? 4 : 1;
    const size_t rows = size_t(height + 15) / 16 * 16;
    std::vector<uint8_t> padded(pixelBytes * size_t(width) * rows, 0);
    std::memcpy(padded.data(), pixels.data(), pixels.size());
    std::vector<uint8_t> coded(1 << 20);
    WMPStream* stream = nullptr;
    CreateWS_Memory(&stream, coded.data(), coded.size());
    CWMImageInfo image{};
    image.cWidth = size_t(width);
    image.cHeight = size_t(height);
    image.cfColorFormat = channels == 3 ? CF_RGB : Y_ONLY;
    image.bdBitDepth = BD_8;
    image.cBitsPerUnit = 8 * pixelBytes;
    image.bRGB = FALSE;
    CWMIStrCodecParam codec{};
    codec.cfColorFormat = channels == 3 ? YUV_444 : Y_ONLY;
    codec.bdBitDepth = BD_LONG;
    codec.olOverlap = OL_ONE;
    codec.bfBitstreamFormat = SPATIAL;
    codec.cChannel = size_t(channels);
    codec.sbSubband = SB_ALL;
    codec.uiDefaultQPIndex = 1;  // lossless
    codec.pWStream = stream;
    CTXSTRCODEC context = nullptr;
    ImageStrEncInit(&image, &codec, &context);
    CWMImageBufferInfo buffer{};
    buffer.pv = padded.data();
    buffer.cLine = rows;
    buffer.cbStride = pixelBytes * size_t(width);
    ImageStrEncEncode(context, &buffer);
    ImageStrEncTerm(context);
    size_t length = 0;
    stream->GetPos(stream, &length);
    CloseWS_Memory(&stream);
    container.output().write(coded.data(), int32_t(length));
}

}  // namespace

std::vector<uint8_t> makeJxrImage(const std::vector<uint8_t>& bgra, int width, int height, JxrTestAlpha alpha) {
    auto container = JxrContainer::create();
    container->beginWrite();
    container->setSingleImage();
    container->setPixelFormat(alpha == JxrTestAlpha::planar ? JxrContainer::kFormat32bppBgra
                                                            : JxrContainer::kFormat24bppBgr);
    container->setSize(width, height);
    container->setAlphaPlane(alpha == JxrTestAlpha::planar);
    container->writeDirectory();
    encodePlane(*container, bgra, width, height, 3);
    container->finishImage();
    if (alpha == JxrTestAlpha::planar) {
        std::vector<uint8_t> plane(size_t(width) * size_t(height));
        for (size_t i = 0; i < plane.size(); i++)
            plane[i] = bgra[4 * i + 3];
        const int32_t start = container->alphaStart();
        encodePlane(*container, plane, width, height, 1);
        // The alpha byte count is the fourth value field after the image's.
        const int32_t length = container->output().length() - start;
        const uint8_t count[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
        container->output().seek(8 + 2 + 12 * 6 + 8, 0);
        container->output().write(count, 4);
    }
    const uint8_t* bytes = container->output().data();
    return std::vector<uint8_t>(bytes, bytes + container->output().length());
}
