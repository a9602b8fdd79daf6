#include "media/video/kit/Vp6Decoder.h"

#include <new>

#include "media/video/kit/KitResult.h"

bool readVp6KeyFrameSize(const uint8_t* data, size_t length, int32_t& width, int32_t& height) {
    if (data == nullptr || length < 2 || (data[0] & 0x80) != 0)
        return false;
    // A frame with separate coefficient partitions, or of the simple
    // profile, carries the partition's offset before the sizes.
    const bool separated = (data[0] & 1) != 0;
    const bool simpleProfile = (data[1] & 0x06) == 0;
    const size_t sizes = separated || simpleProfile ? 4 : 2;
    if (length < sizes + 2)
        return false;
    const int32_t rows = data[sizes];
    const int32_t columns = data[sizes + 1];
    if (rows == 0 || columns == 0)
        return false;
    width = columns * 16;
    height = rows * 16;
    return true;
}

Vp6Decoder* Vp6Decoder::create() {
    auto* instance = new (std::nothrow) Vp6Decoder();
    if (instance == nullptr)
        return nullptr;
    if (!instance->m_decoder.open(AvDecoder::Codec::Vp6Flipped, 0, 0)) {
        delete instance;
        return nullptr;
    }
    return instance;
}

void Vp6Decoder::destroy(Vp6Decoder* instance) {
    delete instance;
}

void Vp6Decoder::setPostProcessing(Vp6Decoder* instance, int32_t level, bool threaded) {
    if (instance == nullptr || level == instance->m_postProcessing)
        return;
    instance->m_postProcessing = level == -1 ? 0 : level;
    instance->m_threaded = threaded;
}

int32_t Vp6Decoder::postProcessing(const Vp6Decoder* instance) {
    return instance != nullptr ? instance->m_postProcessing : -1;
}

int32_t Vp6Decoder::parseHeader(Vp6Decoder* instance, const uint8_t* data, size_t length, int32_t& width,
                                int32_t& height) {
    if (instance == nullptr)
        return kit::kNoInstance;
    instance->m_picture = {};
    return readVp6KeyFrameSize(data, length, width, height) ? kit::kOk : kit::kNoKeyFrameHeader;
}

int32_t Vp6Decoder::decode(Vp6Decoder* instance, const uint8_t* data, size_t length) {
    if (instance == nullptr)
        return kit::kNoInstance;
    instance->m_badPicture = !instance->m_decoder.decode(data, length);
    return instance->m_badPicture ? kit::kUndecodable : kit::kOk;
}

void Vp6Decoder::attachAlpha(Vp6Decoder* colour, Vp6Decoder* alpha) {
    if (colour == nullptr)
        return;
    const YuvPicture picture = alpha != nullptr ? alpha->m_decoder.picture() : YuvPicture{};
    colour->m_alpha = picture.y;
    colour->m_alphaPitch = picture.y != nullptr ? picture.yPitch : 0;
}

int32_t Vp6Decoder::render(Vp6Decoder* instance, const PixelTarget* target, int32_t displayWidth,
                           int32_t displayHeight, void* surface, RowCallback rows) {
    if (instance == nullptr)
        return kit::kNoInstance;
    YuvPicture picture = instance->m_decoder.picture();
    if (instance->m_badPicture || picture.y == nullptr || picture.width < displayWidth ||
        picture.height < displayHeight || displayWidth <= 0 || displayHeight <= 0)
        return kit::kUndecodable;
    picture.width = displayWidth;
    picture.height = displayHeight;
    picture.a = instance->m_alpha;
    picture.alphaPitch = instance->m_alphaPitch;
    instance->m_picture = picture;
    if (target != nullptr) {
        if (target->kind != 3 || target->pixels == nullptr || target->width < displayWidth ||
            target->height < displayHeight)
            return kit::kBadFormat;
        picture.convertTo32(instance->m_converter, *target);
    }
    // The whole picture is there once decode returns: one band.
    if (surface != nullptr && rows != nullptr)
        rows(surface, 0, displayHeight, picture);
    return kit::kOk;
}

YuvPicture Vp6Decoder::getPicture(const Vp6Decoder* instance) {
    return instance != nullptr ? instance->m_picture : YuvPicture{};
}
