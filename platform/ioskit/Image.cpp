#include "platform/ioskit/Image.h"

#include <cstring>

#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/PngImage.h"

namespace ioskit {

std::shared_ptr<const Image> Image::named(const std::string& fileName) {
    std::vector<uint8_t> rgba;
    int32_t width = 0;
    int32_t height = 0;
    if (fileName.empty() || !readPngImage(Bundle::main().path() + "/" + fileName, rgba, width, height))
        return nullptr;
    return std::make_shared<const Image>(fileName, std::move(rgba), width, height);
}

Image::Image(std::string name, std::vector<uint8_t> rgba, int32_t width, int32_t height)
    : m_name(std::move(name)), m_rgba(std::move(rgba)), m_width(width), m_height(height) {}

std::shared_ptr<const Image> Image::rotatedToOrientation(int32_t orientation) const {
    if (orientation == kUp) {
        if (std::shared_ptr<const Image> self = weak_from_this().lock())
            return self;
        return std::make_shared<const Image>(*this);
    }
    if (orientation < kDown || orientation > kRightMirrored)
        return nullptr;
    const bool quarter = orientation == kLeft || orientation == kRight || orientation == kLeftMirrored ||
                         orientation == kRightMirrored;
    const int32_t width = quarter ? m_height : m_width;
    const int32_t height = quarter ? m_width : m_height;
    std::vector<uint8_t> turned(m_rgba.size());
    for (int32_t y = 0; y < m_height; y++) {
        for (int32_t x = 0; x < m_width; x++) {
            const int32_t right = m_width - 1 - x;
            const int32_t bottom = m_height - 1 - y;
            int32_t toX = x;
            int32_t toY = y;
            switch (orientation) {
                case kDown:
                    toX = right, toY = bottom;
                    break;
                case kLeft:
                    toX = y, toY = right;
                    break;
                case kRight:
                    toX = bottom, toY = x;
                    break;
                case kUpMirrored:
                    toX = right;
                    break;
                case kDownMirrored:
                    toY = bottom;
                    break;
                case kLeftMirrored:
                    toX = bottom, toY = right;
                    break;
                default:
                    toX = y, toY = x;
                    break;  // right mirrored
            }
            std::memcpy(&turned[(size_t(toY) * size_t(width) + size_t(toX)) * 4],
                        &m_rgba[(size_t(y) * size_t(m_width) + size_t(x)) * 4], 4);
        }
    }
    return std::make_shared<const Image>(m_name, std::move(turned), width, height);
}

}  // namespace ioskit
