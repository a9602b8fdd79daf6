#include "tests/platform/window/XWindowReader.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace window_testing {

namespace {

// A window can go away between finding and reading it: the request then
// fails with an error, which must not end the test process (Xlib's own
// handler exits).
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The 8-bit channel of a pixel under a mask of the image.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long largest = mask >> shift;
    return uint8_t(value * 255 / largest);
}

}  // namespace

XWindowReader::XWindowReader(const std::string& display) {
    XSetErrorHandler(ignoreXError);
    m_display = XOpenDisplay(display.c_str());
}

XWindowReader::~XWindowReader() {
    if (m_display != nullptr)
        XCloseDisplay(m_display);
}

unsigned long XWindowReader::findWindow(int32_t width, int32_t height) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; i++) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.width == width && attributes.height == height)
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

std::optional<RgbImage> XWindowReader::readWindow(int32_t width, int32_t height) {
    if (m_display == nullptr)
        return std::nullopt;
    const Window found = findWindow(width, height);
    if (found == 0)
        return std::nullopt;
    XImage* image = XGetImage(m_display, found, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    RgbImage result{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    uint8_t* out = result.rgb.data();
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = channel(pixel, image->red_mask);
            *out++ = channel(pixel, image->green_mask);
            *out++ = channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return result;
}

bool XWindowReader::coverAndUncover(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (m_display == nullptr)
        return false;
    constexpr unsigned long kMagenta = 0xFF00FF;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = kMagenta;
    attributes.override_redirect = True;
    const Window cover = XCreateWindow(m_display, DefaultRootWindow(m_display), x, y, unsigned(width),
                                       unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWBackPixel | CWOverrideRedirect, &attributes);
    XMapRaised(m_display, cover);
    XSync(m_display, False);
    XDestroyWindow(m_display, cover);
    XSync(m_display, False);
    return true;
}

bool XWindowReader::askToClose(int32_t width, int32_t height) {
    if (m_display == nullptr)
        return false;
    const Window found = findWindow(width, height);
    if (found == 0)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = found;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, found, False, NoEventMask, &event);
    XSync(m_display, False);
    return true;
}

}  // namespace window_testing
