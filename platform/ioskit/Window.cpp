#include "platform/ioskit/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/ioskit/WindowGeometry.h"

namespace ioskit {

// The SDL side of a shown window: the window, and the last frame in the
// pixel format of the window's framebuffer, which paints copy from.
class Window::SdlBackend {
public:
    explicit SdlBackend(SDL_Window* window) : m_window(window) {}
    ~SdlBackend() {
        if (m_frame != nullptr)
            SDL_FreeSurface(m_frame);
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void resize(int32_t width, int32_t height) { SDL_SetWindowSize(m_window, width, height); }
    void setFullScreen(bool on) { SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

    // Takes the frame's rows top..bottom (exclusive), which changed since the
    // last show (all of them when the frame's size changed), and shows the
    // frame at `place`: window pixels of a window of width by height, which
    // the framebuffer's own size letterboxes.
    void show(const uint8_t* rgba, int32_t frameWidth, int32_t frameHeight, int32_t top, int32_t bottom,
              const ContentRect& place, int32_t width, int32_t height) {
        SDL_Surface* target = SDL_GetWindowSurface(m_window);
        if (target == nullptr)
            return;
        if (m_frame == nullptr || m_frame->w != frameWidth || m_frame->h != frameHeight ||
            m_frame->format->format != target->format->format) {
            if (m_frame != nullptr)
                SDL_FreeSurface(m_frame);
            m_frame = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, target->format->format);
            if (m_frame == nullptr)
                return;
            top = 0;
            bottom = frameHeight;
        }
        if (top < bottom)
            SDL_ConvertPixels(frameWidth, bottom - top, SDL_PIXELFORMAT_RGBA32,
                              rgba + size_t(frameWidth) * 4 * size_t(top), frameWidth * 4,
                              m_frame->format->format,
                              static_cast<uint8_t*>(m_frame->pixels) + size_t(m_frame->pitch) * size_t(top),
                              m_frame->pitch);
        const SDL_Rect destination = placeInTarget(*target, place, width, height);
        const bool samePlace = SDL_RectEquals(&destination, &m_painted) && target == m_paintedTarget;
        const bool unscaled = destination.w == frameWidth && destination.h == frameHeight;
        if (!samePlace) {
            paint(*target, destination);
        } else if (top < bottom && unscaled) {
            // Only the changed band crosses to the window system.
            SDL_Rect band{0, top, frameWidth, bottom - top};
            SDL_Rect shown{destination.x, destination.y + top, frameWidth, bottom - top};
            SDL_BlitSurface(m_frame, &band, target, &shown);
            SDL_UpdateWindowSurfaceRects(m_window, &shown, 1);
        } else if (top < bottom) {
            copyFrame(*target, destination);
            SDL_UpdateWindowSurfaceRects(m_window, &destination, 1);
        }
    }

    // Paints the whole window again from the kept frame: the window system
    // lost its pixels (uncovered) or gave it a new size.
    void repaint(const ContentRect& place, int32_t width, int32_t height) {
        SDL_Surface* target = SDL_GetWindowSurface(m_window);
        if (target != nullptr)
            paint(*target, placeInTarget(*target, place, width, height));
    }

    // Pointer positions of the framebuffer, moved into the window's own
    // pixels (they differ while full screen letterboxes the window).
    void toWindowPixels(SDL_Event& event, int32_t width, int32_t height) const {
        int32_t* x = nullptr;
        int32_t* y = nullptr;
        if (event.type == SDL_MOUSEMOTION) {
            x = &event.motion.x;
            y = &event.motion.y;
        } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
            x = &event.button.x;
            y = &event.button.y;
        } else {
            return;
        }
        int surfaceWidth = 0;
        int surfaceHeight = 0;
        SDL_GetWindowSize(m_window, &surfaceWidth, &surfaceHeight);
        const Letterbox box = letterbox(width, height, surfaceWidth, surfaceHeight);
        *x = int32_t(std::floor((*x - box.x) / box.scale));
        *y = int32_t(std::floor((*y - box.y) / box.scale));
    }

private:
    // Where the content rectangle of a window of width by height lands in
    // the framebuffer.
    static SDL_Rect placeInTarget(const SDL_Surface& target, const ContentRect& place, int32_t width,
                                  int32_t height) {
        const Letterbox box = letterbox(width, height, target.w, target.h);
        const auto at = [&box](int32_t value) { return int32_t(std::lround(value * box.scale)); };
        return {box.x + at(place.x), box.y + at(place.y), at(place.x + place.width) - at(place.x),
                at(place.y + place.height) - at(place.y)};
    }

    // The backdrop, the frame at `destination` over it, all shown.
    void paint(SDL_Surface& target, const SDL_Rect& destination) {
        constexpr uint8_t kBackdrop = 51;
        SDL_FillRect(&target, nullptr, SDL_MapRGB(target.format, kBackdrop, kBackdrop, kBackdrop));
        if (m_frame != nullptr)
            copyFrame(target, destination);
        SDL_UpdateWindowSurface(m_window);
        m_painted = destination;
        m_paintedTarget = &target;
    }

    // The kept frame into the framebuffer at `destination`: copied where
    // the sizes agree, else filtered (nearest where the framebuffer's format
    // has no filtered stretch).
    void copyFrame(SDL_Surface& target, const SDL_Rect& destination) {
        SDL_Rect to = destination;
        if (to.w == m_frame->w && to.h == m_frame->h)
            SDL_BlitSurface(m_frame, nullptr, &target, &to);
        else if (to.w > 0 && to.h > 0 && SDL_SoftStretchLinear(m_frame, nullptr, &target, &to) != 0)
            SDL_BlitScaled(m_frame, nullptr, &target, &to);
    }

    SDL_Window* m_window;
    SDL_Surface* m_frame = nullptr;
    // Where the last whole paint put the frame, and in which framebuffer
    // (a new size makes a new one).
    SDL_Rect m_painted{0, 0, 0, 0};
    const SDL_Surface* m_paintedTarget = nullptr;
};

namespace {

// Whether the environment names a display SDL could reach. Without one
// SDL's probe of each window system only prints their complaints (the
// Wayland client's about a missing runtime folder); a driver the user
// names is still tried.
bool environmentNamesADisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0')
            return true;
    }
    return false;
}

// SDL's video drivers that show nothing count as no display.
bool videoShowsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr)
        return true;
    const std::string_view name(driver);
    return name == "dummy" || name == "offscreen";
}

}  // namespace

std::unique_ptr<Window> Window::open(const std::string& title, int32_t width, int32_t height,
                                     bool forceHeadless) {
    const auto headless = [width, height](std::string reason) {
        auto made = std::unique_ptr<Window>(new Window(width, height, nullptr));
        made->m_headlessReason = std::move(reason);
        return made;
    };
    if (forceHeadless)
        return headless("");
    if (width <= 0 || height <= 0)
        return headless("the window has no size");
    if (!environmentNamesADisplay())
        return headless("neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return headless(SDL_GetError());
    if (videoShowsNothing()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return headless("no display shows it");
    }
    // Left to itself SDL backs a window's framebuffer with a texture of a
    // GL renderer, whose GLX context would share the main thread with the
    // player's EGL one. The window system's own framebuffer takes no GL; no
    // setting of the environment may bring the renderer back.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_SHOWN);
    if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
        std::string reason = SDL_GetError();
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return headless(std::move(reason));
    }
    auto shown = std::unique_ptr<Window>(new Window(width, height, std::make_unique<SdlBackend>(window)));
    // The backdrop until the first frame.
    shown->m_backend->repaint(shown->m_contentRect, width, height);
    return shown;
}

double Window::fittingScale(int32_t width, int32_t height) {
    if (!environmentNamesADisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return kWindowScales[0];
    SDL_Rect usable{0, 0, 0, 0};
    if (videoShowsNothing() || SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {0, 0, 0, 0};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fittingWindowScale(width, height, usable.w, usable.h);
}

Window::Window(int32_t width, int32_t height, std::unique_ptr<SdlBackend> backend)
    : m_width(width), m_height(height), m_backend(std::move(backend)), m_contentRect{0, 0, width, height} {}

Window::~Window() = default;

void Window::pumpEvents() {
    if (m_backend == nullptr)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        m_backend->toWindowPixels(event, m_width, m_height);
        handleEvent(event);
    }
}

void Window::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        requestClose();
        return;
    }
    if (event.type == SDL_WINDOWEVENT && m_backend != nullptr &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        m_backend->repaint(m_contentRect, m_width, m_height);
    if (isWindowInputEvent(event) && m_inputHandler)
        m_inputHandler(event);
}

void Window::requestClose() {
    if (m_closed)
        return;
    m_closed = true;
    if (m_closeHandler)
        m_closeHandler();
}

void Window::setFullScreen(bool on) {
    if (m_fullScreen == on)
        return;
    m_fullScreen = on;
    if (m_backend != nullptr)
        m_backend->setFullScreen(on);
}

void Window::resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || (width == m_width && height == m_height))
        return;
    m_width = width;
    m_height = height;
    m_contentRect = {0, 0, width, height};
    if (m_backend != nullptr)
        m_backend->resize(width, height);
}

void Window::present(const uint8_t* rgba, int32_t width, int32_t height, int32_t scrolledRows,
                     int32_t changedTop, int32_t changedBottom) {
    if (width <= 0 || height <= 0)
        return;
    const size_t rowBytes = size_t(width) * 4;
    scrolledRows = std::clamp(scrolledRows, 0, height);
    // Frame row r shows on window row r - scrolledRows; the rows below the
    // frame's last show the backdrop.
    const int32_t shownRows = height - scrolledRows;
    // The window rows that take the frame's.
    int32_t top = 0;
    int32_t bottom = shownRows;
    const bool whole =
        width != m_lastFrameWidth || height != m_lastFrameHeight || scrolledRows != m_lastScrolledRows;
    if (whole) {
        constexpr uint8_t kBackdrop = 51;
        m_lastFrame.resize(rowBytes * size_t(height));
        for (size_t i = rowBytes * size_t(shownRows); i < m_lastFrame.size(); i += 4) {
            m_lastFrame[i] = m_lastFrame[i + 1] = m_lastFrame[i + 2] = kBackdrop;
            m_lastFrame[i + 3] = 255;
        }
    } else {
        top = int32_t(std::clamp<int64_t>(int64_t(changedTop) - scrolledRows, 0, shownRows));
        bottom = int32_t(std::clamp<int64_t>(int64_t(changedBottom) - scrolledRows, top, shownRows));
    }
    if (top < bottom)
        std::memcpy(m_lastFrame.data() + rowBytes * size_t(top), rgba + rowBytes * size_t(top + scrolledRows),
                    rowBytes * size_t(bottom - top));
    m_lastFrameWidth = width;
    m_lastFrameHeight = height;
    m_lastScrolledRows = scrolledRows;
    m_presentCount++;
    if (m_backend != nullptr)
        m_backend->show(m_lastFrame.data(), width, height, whole ? 0 : top, whole ? height : bottom,
                        m_contentRect, m_width, m_height);
}

bool isWindowInputEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_MULTIGESTURE:
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_HIDDEN:
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace ioskit
