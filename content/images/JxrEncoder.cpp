// Built outside the folder's unity batches: the codec's header defines
// macros and short type names of its own.
#include "content/images/JxrEncoder.h"

#include <windowsmediaphoto.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "content/images/JxrContainer.h"
#include "content/images/JxrMemoryStream.h"

namespace {

constexpr size_t kStripRows = 16;

// jxrlib's stream interface over a memory stream of our own that grows as
// the codec writes.
struct PlaneOutput {
    WMPStream stream{};
    JxrMemoryStream bytes;

    PlaneOutput() {
        stream.state.pvObj = this;
        stream.fMem = FALSE;
        stream.Close = [](WMPStream**) -> ERR { return WMP_errSuccess; };
        stream.EOS = [](WMPStream* me) -> Bool {
            const JxrMemoryStream& s = of(me);
            return s.position() >= s.length();
        };
        stream.Read = [](WMPStream* me, void* pv, size_t cb) -> ERR {
            if (cb > size_t(std::numeric_limits<int32_t>::max()))
                return WMP_errFileIO;
            return of(me).read(static_cast<uint8_t*>(pv), int32_t(cb)) == int32_t(cb) ? WMP_errSuccess
                                                                                      : WMP_errFileIO;
        };
        stream.Write = [](WMPStream* me, const void* pv, size_t cb) -> ERR {
            if (cb > size_t(std::numeric_limits<int32_t>::max()))
                return WMP_errFileIO;
            return of(me).write(static_cast<const uint8_t*>(pv), int32_t(cb)) == int32_t(cb) ? WMP_errSuccess
                                                                                             : WMP_errFileIO;
        };
        stream.SetPos = [](WMPStream* me, size_t offset) -> ERR {
            if (offset > size_t(std::numeric_limits<int32_t>::max()))
                return WMP_errFileIO;
            of(me).seek(int32_t(offset), 0);
            return WMP_errSuccess;
        };
        stream.GetPos = [](WMPStream* me, size_t* offset) -> ERR {
            *offset = size_t(of(me).position());
            return WMP_errSuccess;
        };
    }
    static JxrMemoryStream& of(WMPStream* me) { return static_cast<PlaneOutput*>(me->state.pvObj)->bytes; }
};

// Codes one plane of the pixels: colour (blue, green, red of each stored
// word, four bytes a pixel) or alpha (one byte a pixel), strip by strip.
bool encodePlane(const EncoderPixels& pixels, bool alphaPlane, const JxrEncoderSettings& settings,
                 PlaneOutput& output) {
    const size_t width = size_t(pixels.width);
    const size_t pixelBytes = alphaPlane ? 1 : 4;
    CWMImageInfo image{};
    image.cWidth = width;
    image.cHeight = size_t(pixels.height);
    image.cfColorFormat = alphaPlane ? Y_ONLY : CF_RGB;
    image.bdBitDepth = BD_8;
    image.cBitsPerUnit = 8 * pixelBytes;
    image.bRGB = FALSE;
    CWMIStrCodecParam codec{};
    codec.cfColorFormat = alphaPlane ? Y_ONLY : COLORFORMAT(settings.internalColorFormat);
    codec.bdBitDepth = BD_LONG;
    codec.olOverlap = OL_ONE;
    codec.bfBitstreamFormat = SPATIAL;
    codec.cChannel = alphaPlane ? 1 : 3;
    codec.uAlphaMode = 0;
    codec.sbSubband = SB_ALL;
    codec.uiTrimFlexBits = U8(alphaPlane || pixels.premultipliedAlpha ? 0 : settings.trimFlexBits);
    codec.uiDefaultQPIndex = U8(JxrEncoder::quantizationParameter(settings.quantization));
    codec.cNumOfSliceMinus1V = 0;
    codec.cNumOfSliceMinus1H = 0;
    codec.pWStream = &output.stream;
    std::unique_ptr<uint8_t[]> strip(new (std::nothrow) uint8_t[pixelBytes * width * kStripRows]);
    if (!strip)
        return false;
    CTXSTRCODEC context = nullptr;
    if (ImageStrEncInit(&image, &codec, &context) != ICERR_OK)
        return false;
    bool coded = true;
    for (int32_t top = 0; coded && top < pixels.height; top += int32_t(kStripRows)) {
        std::memset(strip.get(), 0, pixelBytes * width * kStripRows);
        const int32_t rows = std::min<int32_t>(int32_t(kStripRows), pixels.height - top);
        for (int32_t y = 0; y < rows; y++) {
            const uint8_t* in = pixels.first + (top + y) * pixels.rowBytes;
            uint8_t* out = strip.get() + size_t(y) * pixelBytes * width;
            if (alphaPlane) {
                for (size_t x = 0; x < width; x++)
                    out[x] = in[4 * x + 3];
            } else {
                std::memcpy(out, in, 4 * width);
            }
        }
        CWMImageBufferInfo buffer{};
        buffer.pv = strip.get();
        buffer.cLine = kStripRows;
        buffer.cbStride = pixelBytes * width;
        coded = ImageStrEncEncode(context, &buffer) == ICERR_OK;
    }
    coded = ImageStrEncTerm(context) == ICERR_OK && coded;
    return coded;
}

bool appendPlane(JxrContainer& container, PlaneOutput& plane) {
    const int32_t length = plane.bytes.length();
    return length > 0 && container.output().write(plane.bytes.data(), length) == length;
}

}  // namespace

static_assert(YUV_420 == 1 && YUV_422 == 2 && YUV_444 == 3, "the settings name the codec's colour formats");

int32_t JxrEncoder::internalColorFormatNamed(const char* name) {
    for (const JxrColorSpaceName& space : kJxrColorSpaceNames)
        if (std::strcmp(name, space.name) == 0)
            return space.internalColorFormat;
    return 0;
}

uint32_t JxrEncoder::quantizationParameter(uint32_t quantization) {
    if (quantization == 0)
        return 1;
    if (quantization <= 15)
        return quantization * 2;
    return quantization <= 48 ? quantization + 18 : quantization + 20;
}

bool JxrEncoder::encode(const EncoderPixels& pixels, const JxrEncoderSettings& settings,
                        EncodedByteSink& out) {
    if (!pixels.first || pixels.width <= 0 || pixels.height <= 0 || settings.quantization > 100 ||
        settings.internalColorFormat < YUV_420 || settings.internalColorFormat > YUV_444)
        return false;
    const bool alpha = pixels.premultipliedAlpha;
    auto container = JxrContainer::create();
    container->beginWrite();
    container->setSingleImage();
    container->setPixelFormat(alpha ? JxrContainer::kFormat32bppPbgra : JxrContainer::kFormat24bppBgr);
    container->setSize(pixels.width, pixels.height);
    container->setAlphaPlane(alpha);
    if (container->writeDirectory() != 0)
        return false;
    PlaneOutput colour;
    if (!encodePlane(pixels, false, settings, colour) || !appendPlane(*container, colour) ||
        container->finishImage() != 0)
        return false;
    if (alpha) {
        PlaneOutput plane;
        if (!encodePlane(pixels, true, settings, plane) || !appendPlane(*container, plane) ||
            container->finishAlphaPlane() != 0)
            return false;
    }
    const int32_t length = container->output().length();
    return out.append(container->output().data(), size_t(length));
}
