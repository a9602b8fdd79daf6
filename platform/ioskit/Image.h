// Images of the bundle (the stand-in for UIImage): PNG files read with
// libpng into RGBA pixels (rows from the top, straight alpha), and copies
// drawn through one of the eight orientations (turned a quarter or a half,
// mirrored, or both). Pixels are taken to be at the screen's scale, so a
// copy moves whole pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ioskit {

class Image : public std::enable_shared_from_this<Image> {
public:
    // How a copy is drawn.
    enum Orientation : int32_t {
        kUp = 0,
        kDown = 1,
        kLeft = 2,
        kRight = 3,
        kUpMirrored = 4,
        kDownMirrored = 5,
        kLeftMirrored = 6,
        kRightMirrored = 7,
    };

    // The file of that name in the main bundle's folder; null when it is
    // missing or not a readable PNG image.
    static std::shared_ptr<const Image> named(const std::string& fileName);
    Image(std::string name, std::vector<uint8_t> rgba, int32_t width, int32_t height);

    // A copy drawn through the orientation: a half turn for down, a quarter
    // anticlockwise for left, clockwise for right; the mirrored ones flip
    // left and right (up, left), top and bottom (down) or both diagonals
    // (right). Up gives this very image (a copy of one no shared pointer
    // owns), any other value null.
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
