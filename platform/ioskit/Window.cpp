#include "platform/ioskit/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace ioskit {

// The SDL side of a shown window: the window, a renderer and a streaming
// texture that frames are uploaded into.
class Window::SdlBackend {
public:
    SdlBackend(SDL_Window* window, SDL_Renderer* renderer, int32_t width, int32_t height)
        : m_window(window), m_renderer(renderer) {
        // The screen keeps its aspect (and pointer points their scale) when
        // the window fills the desktop.
        SDL_RenderSetLogicalSize(m_renderer, width, height);
    }
    ~SdlBackend() {
        if (m_texture != nullptr)
            SDL_DestroyTexture(m_texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void resize(int32_t width, int32_t height) {
        SDL_SetWindowSize(m_window, width, height);
        SDL_RenderSetLogicalSize(m_renderer, width, height);
    }

    // Shows the whole frame, whose rows top..bottom (exclusive) changed
    // since the last show: only those reach the texture, unless it is new.
    void show(const uint8_t* rgba, int32_t width, int32_t height, int32_t top, int32_t bottom,
              const ContentRect& place) {
        if (m_texture == nullptr || width != m_textureWidth || height != m_textureHeight) {
            if (m_texture != nullptr)
                SDL_DestroyTexture(m_texture);
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                          width, height);
            m_textureWidth = width;
            m_textureHeight = height;
            if (m_texture == nullptr)
                return;
            top = 0;
            bottom = height;
        }
        if (top < bottom && !upload(rgba, width, top, bottom))
            return;
        constexpr uint8_t kBackdrop = 51;
        SDL_SetRenderDrawColor(m_renderer, kBackdrop, kBackdrop, kBackdrop, 255);
        SDL_RenderClear(m_renderer);
        const SDL_Rect destination{place.x, place.y, place.width, place.height};
        SDL_RenderCopy(m_renderer, m_texture, nullptr, &destination);
        SDL_RenderPresent(m_renderer);
    }

    // The renderer lost its textures' contents: the next show uploads the
    // whole frame into a new one.
    void forgetTexture() {
        if (m_texture != nullptr)
            SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
    }

    void setFullScreen(bool on) { SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

private:
    // Locks the texture for the band alone, so that only its rows go to the
    // renderer. A texture that cannot be locked is made again next time.
    bool upload(const uint8_t* rgba, int32_t width, int32_t top, int32_t bottom) {
        const SDL_Rect band{0, top, width, bottom - top};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_texture, &band, &pixels, &pitch) != 0) {
            forgetTexture();
            return false;
        }
        const size_t rowBytes = size_t(width) * 4;
        for (int32_t row = top; row < bottom; row++)
            std::memcpy(static_cast<uint8_t*>(pixels) + size_t(pitch) * size_t(row - top),
                        rgba + rowBytes * size_t(row), rowBytes);
        SDL_UnlockTexture(m_texture);
        return true;
    }

    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture = nullptr;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
};

namespace {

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
    if (forceHeadless || width <= 0 || height <= 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::unique_ptr<Window>(new Window(width, height, nullptr));
    if (videoShowsNothing()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::unique_ptr<Window>(new Window(width, height, nullptr));
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) {
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::unique_ptr<Window>(new Window(width, height, nullptr));
    }
    return std::unique_ptr<Window>(
        new Window(width, height, std::make_unique<SdlBackend>(window, renderer, width, height)));
}

Window::Window(int32_t width, int32_t height, std::unique_ptr<SdlBackend> backend)
    : m_width(width), m_height(height), m_backend(std::move(backend)), m_contentRect{0, 0, width, height} {}

Window::~Window() = default;

void Window::pumpEvents() {
    if (m_backend == nullptr)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handleEvent(event);
}

void Window::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        requestClose();
        return;
    }
    if (event.type == SDL_RENDER_DEVICE_RESET && m_backend != nullptr)
        m_backend->forgetTexture();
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
                        m_contentRect);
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
