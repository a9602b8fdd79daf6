// Images of the bundle (the stand-in for UIImage): PNG files read with
// libpng into RGBA pixels (rows from the top, straight alpha), and copies
// turned a quarter or a half.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ioskit {

class Image {
public:
    // How a turned copy is drawn.
    enum Orientation : int32_t { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

    // The file of that name in the main bundle's folder; null when it is
    // missing or not a readable PNG image.
    static std::shared_ptr<const Image> named(const std::string& fileName);
    Image(std::string name, std::vector<uint8_t> rgba, int32_t width, int32_t height);

    // A copy turned by the orientation: a half for down, a quarter
    // anticlockwise for left, clockwise for right; up gives this image.
    std::shared_ptr<const Image> rotatedToOrientation(int32_t orientation) const;

    // The file the pixels came from.
    const std::string& name() const { return m_name; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    const std::vector<uint8_t>& rgba() const { return m_rgba; }

private:
    std::string m_name;
    std::vector<uint8_t> m_rgba;
    int32_t m_width;
    int32_t m_height;
};

}  // namespace ioskit
