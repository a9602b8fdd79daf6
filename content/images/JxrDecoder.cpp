// Built outside the folder's unity batches: the codec's header defines
// macros and short type names of its own.
#include "content/images/JxrDecoder.h"

#include <windowsmediaphoto.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "content/images/BitmapSizeLimit.h"
#include "content/images/JxrContainer.h"
#include "content/images/JxrMemoryStream.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

// jxrlib's stream interface over one of our memory streams. A read past
// the end yields zeros (a cut image decodes as far as it goes); writes are
// refused.
struct CodecStream {
    WMPStream stream{};
    JxrMemoryStream bytes;

    CodecStream(const uint8_t* data, int32_t length) : bytes(data, length) {
        stream.state.pvObj = this;
        stream.fMem = FALSE;
        stream.Close = [](WMPStream**) -> ERR { return WMP_errSuccess; };
        stream.EOS = [](WMPStream* me) -> Bool {
            const JxrMemoryStream& s = of(me);
            return s.position() >= s.length();
        };
        stream.Read = [](WMPStream* me, void* pv, size_t cb) -> ERR {
            auto* out = static_cast<uint8_t*>(pv);
            const int32_t wanted = int32_t(std::min<size_t>(cb, size_t(std::numeric_limits<int32_t>::max())));
            const int32_t got = of(me).read(out, wanted);
            std::memset(out + got, 0, cb - size_t(got));
            return WMP_errSuccess;
        };
        stream.Write = [](WMPStream*, const void*, size_t) -> ERR { return WMP_errFileIO; };
        stream.SetPos = [](WMPStream* me, size_t offset) -> ERR {
            JxrMemoryStream& s = of(me);
            if (offset > size_t(s.length()))
                return WMP_errFileIO;
            // A position at the very end stands for "nothing left to read".
            if (offset == size_t(s.length())) {
                s.seek(0, 2);
                return WMP_errSuccess;
            }
            s.seek(int32_t(offset), 0);
            return WMP_errSuccess;
        };
        stream.GetPos = [](WMPStream* me, size_t* offset) -> ERR {
            *offset = size_t(of(me).position());
            return WMP_errSuccess;
        };
    }
    static JxrMemoryStream& of(WMPStream* me) { return static_cast<CodecStream*>(me->state.pvObj)->bytes; }
};

// The container's first image and where its planes lie within the data.
struct JxrLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* image = nullptr;
    uint32_t imageLength = 0;
    const uint8_t* alpha = nullptr;
    uint32_t alphaLength = 0;
    // The colours were coded premultiplied (32bppPBGRA).
    bool premultiplied = false;
};

bool within(size_t size, uint32_t offset, uint32_t length) {
    return length != 0 && uint64_t(offset) + length <= size;
}

ImageDecodeError readLayout(const uint8_t* data, size_t size, JxrLayout& layout) {
    if (size > size_t(std::numeric_limits<int32_t>::max()))
        return ImageDecodeError::badHeader;
    std::unique_ptr<JxrContainer> container = JxrContainer::create();
    if (!container)
        return ImageDecodeError::outOfMemory;
    if (container->read(data, int32_t(size)) != 0 || container->imageCount() < 1)
        return ImageDecodeError::badHeader;
    layout.width = container->imageWidth(0);
    layout.height = container->imageHeight(0);
    const uint32_t offset = container->imageOffset(0);
    layout.imageLength = container->imageByteCount(0);
    const uint32_t alphaOffset = container->alphaOffset(0);
    layout.alphaLength = container->alphaByteCount(0);
    layout.premultiplied = container->pixelFormatIndex(0) == JxrContainer::kFormat32bppPbgra;
    if (container->lastError() != 0 || !within(size, offset, layout.imageLength))
        return ImageDecodeError::badHeader;
    layout.image = data + offset;
    if (alphaOffset != 0) {
        if (!within(size, alphaOffset, layout.alphaLength))
            return ImageDecodeError::badHeader;
        layout.alpha = data + alphaOffset;
    }
    return ImageDecodeError::none;
}

// The coded header of one plane: its size, its colour format as the codec
// would hand it out, and whether an alpha channel travels inside it.
struct PlaneHeader {
    CWMImageInfo image{};
    CWMIStrCodecParam codec{};
};

bool readPlaneHeader(CodecStream& stream, PlaneHeader& header) {
    header.codec.pWStream = &stream.stream;
    header.codec.sbSubband = SB_ALL;
    if (ImageStrDecGetInfo(&header.image, &header.codec) != ICERR_OK)
        return false;
    return stream.stream.SetPos(&stream.stream, 0) == WMP_errSuccess;
}

// Decodes one plane (from the stream its header was read from) into rows of `bytesPerPixel` (1: grey, 4: B, G, R and
// the alpha channel when the plane carries one), `rows` a multiple of 16.
bool decodePlane(PlaneHeader& header, int bytesPerPixel, uint8_t* pixels, size_t stride,
                 size_t rows) {
    CWMImageInfo& image = header.image;
    image.cfColorFormat = bytesPerPixel == 1 ? Y_ONLY : CF_RGB;
    image.bdBitDepth = BD_8;
    image.cBitsPerUnit = size_t(8 * bytesPerPixel);
    image.bRGB = FALSE;
    image.cROILeftX = 0;
    image.cROITopY = 0;
    image.cROIWidth = image.cWidth;
    image.cROIHeight = image.cHeight;
    image.cThumbnailWidth = image.cWidth;
    image.cThumbnailHeight = image.cHeight;
    image.oOrientation = O_NONE;
    image.cPostProcStrength = 0;
    image.bSkipFlexbits = FALSE;
    header.codec.uAlphaMode = header.codec.uAlphaMode != 0 && bytesPerPixel == 4 ? 2 : 0;
    CTXSTRCODEC context = nullptr;
    if (ImageStrDecInit(&image, &header.codec, &context) != ICERR_OK)
        return false;
    CWMImageBufferInfo buffer{};
    buffer.pv = pixels;
    buffer.cLine = rows;
    buffer.cbStride = stride;
    buffer.uiFirstMBRow = 0;
    buffer.uiLastMBRow = unsigned(rows / 16);
    size_t decodedLines = 0;
    const bool decoded = ImageStrDecDecode(context, &buffer, &decodedLines) == ICERR_OK;
    ImageStrDecTerm(context);
    return decoded;
}

bool isDecodableFormat(const CWMImageInfo& image) {
    return image.bdBitDepth == BD_8 && (image.cfColorFormat == Y_ONLY || image.cfColorFormat == CF_RGB ||
                                        image.cfColorFormat == YUV_420 || image.cfColorFormat == YUV_422 ||
                                        image.cfColorFormat == YUV_444);
}

}  // namespace

ImageDecodeError readJpegXrInfo(const uint8_t* data, size_t size, ImageInfo& info) {
    JxrLayout layout;
    if (ImageDecodeError error = readLayout(data, size, layout); error != ImageDecodeError::none)
        return error;
    CodecStream stream(layout.image, int32_t(layout.imageLength));
    PlaneHeader header;
    if (!readPlaneHeader(stream, header) || header.image.cWidth != layout.width ||
        header.image.cHeight != layout.height || layout.width > uint32_t(INT32_MAX) ||
        layout.height > uint32_t(INT32_MAX))
        return ImageDecodeError::badHeader;
    info.kind = ImageKind::jpegXr;
    info.width = int32_t(layout.width);
    info.height = int32_t(layout.height);
    info.hasAlpha = layout.alpha != nullptr || header.codec.uAlphaMode != 0;
    return ImageDecodeError::none;
}

ImageDecodeError decodeJpegXr(const uint8_t* data, size_t size, const ImageDecodeOptions& options,
                              SBitmapCore& target) {
    JxrLayout layout;
    if (ImageDecodeError error = readLayout(data, size, layout); error != ImageDecodeError::none)
        return error;
    CodecStream stream(layout.image, int32_t(layout.imageLength));
    PlaneHeader header;
    if (!readPlaneHeader(stream, header) || header.image.cWidth != layout.width ||
        header.image.cHeight != layout.height)
        return ImageDecodeError::badHeader;
    if (!isDecodableFormat(header.image))
        return ImageDecodeError::notBuilt;
    if (!isBitmapSizeAllowed(options.contentVersion, int32_t(std::min<uint32_t>(layout.width, INT32_MAX)),
                             int32_t(std::min<uint32_t>(layout.height, INT32_MAX))))
        return ImageDecodeError::sizeNotAllowed;
    const size_t width = layout.width;
    const size_t height = layout.height;
    const size_t rows = (height + 15) / 16 * 16;
    const bool grey = header.image.cfColorFormat == Y_ONLY;
    const bool innerAlpha = header.codec.uAlphaMode != 0 && !grey;
    const size_t stride = width * (grey ? 1 : 4);
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[stride * rows]());
    std::unique_ptr<uint8_t[]> alpha;
    if (!pixels)
        return ImageDecodeError::outOfMemory;
    if (!decodePlane(header, grey ? 1 : 4, pixels.get(), stride, rows))
        return ImageDecodeError::corruptData;
    if (layout.alpha != nullptr) {
        CodecStream alphaStream(layout.alpha, int32_t(layout.alphaLength));
        PlaneHeader alphaHeader;
        alpha.reset(new (std::nothrow) uint8_t[width * rows]());
        if (!alpha)
            return ImageDecodeError::outOfMemory;
        if (!readPlaneHeader(alphaStream, alphaHeader) || alphaHeader.image.cWidth != width ||
            alphaHeader.image.cHeight != height || alphaHeader.image.cfColorFormat != Y_ONLY ||
            alphaHeader.image.bdBitDepth != BD_8 || !decodePlane(alphaHeader, 1, alpha.get(), width, rows))
            return ImageDecodeError::corruptData;
    }

    if (!target.bits())
        target.setup(bm32Bit, int32_t(width), int32_t(height), nullptr, false, false);
    const bool hasAlpha = alpha != nullptr || innerAlpha;
    target.setAlphaPresent(hasAlpha);
    if (!target.bits())
        return ImageDecodeError::outOfMemory;
    target.lockBits(true);
    const size_t columns = std::min<size_t>(width, size_t(target.width()));
    const size_t lines = std::min<size_t>(height, size_t(target.height()));
    for (size_t y = 0; y < lines; y++) {
        const uint8_t* in = pixels.get() + y * stride;
        auto* out = reinterpret_cast<uint32_t*>(target.bits() + y * size_t(target.rowBytes()));
        for (size_t x = 0; x < columns; x++) {
            uint32_t blue, green, red, a;
            if (grey) {
                blue = green = red = in[x];
                a = 0xFF;
            } else {
                blue = in[4 * x];
                green = in[4 * x + 1];
                red = in[4 * x + 2];
                a = innerAlpha ? in[4 * x + 3] : 0xFF;
            }
            if (alpha)
                a = alpha[y * width + x];
            if (layout.premultiplied) {
                // Lossy coding may leave a colour above its alpha.
                red = std::min(red, a);
                green = std::min(green, a);
                blue = std::min(blue, a);
            } else if (a != 0xFF) {
                red = red * a >> 8;
                green = green * a >> 8;
                blue = blue * a >> 8;
            }
            out[x] = a << 24 | red << 16 | green << 8 | blue;
        }
    }
    target.unlockBits();
    return ImageDecodeError::none;
}
