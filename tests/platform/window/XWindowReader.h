// Reads what an X server shows: the pixels of the one top-level window of a
// given size, as the server holds them (XGetImage), for comparing a real
// window with the frames a program meant it to show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace window_testing {

// Pixels as 3 bytes each (red, green, blue), rows from the top.
struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
    bool operator==(const RgbImage&) const = default;
};

class XWindowReader {
public:
    // A connection to `display`; isOpen() is false when it refuses.
    explicit XWindowReader(const std::string& display);
    ~XWindowReader();
    XWindowReader(const XWindowReader&) = delete;
    XWindowReader& operator=(const XWindowReader&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // The pixels of the shown top-level window of width by height pixels;
    // none while there is no such window (not yet mapped, or gone).
    std::optional<RgbImage> readWindow(int32_t width, int32_t height);
    // Maps a window of one colour over the screen's rectangle at (x, y) of
    // width by height pixels, then takes it away: what it covered is
    // exposed, and shows its colour until its own window paints it again.
    bool coverAndUncover(int32_t x, int32_t y, int32_t width, int32_t height);
    // Asks the shown top-level window of width by height pixels to close, as
    // a window manager's close button does (WM_DELETE_WINDOW). False when
    // there is no such window.
    bool askToClose(int32_t width, int32_t height);

private:
    // The shown top-level window of width by height pixels, or 0.
    unsigned long findWindow(int32_t width, int32_t height);

    _XDisplay* m_display = nullptr;
};

}  // namespace window_testing
