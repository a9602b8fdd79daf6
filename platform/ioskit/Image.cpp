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
    if (orientation != kDown && orientation != kLeft && orientation != kRight)
        return std::make_shared<const Image>(*this);
    const bool quarter = orientation != kDown;
    const int32_t width = quarter ? m_height : m_width;
    const int32_t height = quarter ? m_width : m_height;
    std::vector<uint8_t> turned(m_rgba.size());
    for (int32_t y = 0; y < m_height; y++) {
        for (int32_t x = 0; x < m_width; x++) {
            int32_t toX = m_width - 1 - x;
            int32_t toY = m_height - 1 - y;
            if (orientation == kLeft) {
                toX = y;
                toY = m_width - 1 - x;
            } else if (orientation == kRight) {
                toX = m_height - 1 - y;
                toY = x;
            }
            std::memcpy(&turned[(size_t(toY) * size_t(width) + size_t(toX)) * 4],
                        &m_rgba[(size_t(y) * size_t(m_width) + size_t(x)) * 4], 4);
        }
    }
    return std::make_shared<const Image>(m_name, std::move(turned), width, height);
}

}  // namespace ioskit
