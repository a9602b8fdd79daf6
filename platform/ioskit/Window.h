// The application's one window: an SDL2 window of the screen's size in
// pixels where a display exists, else a headless window with the same
// interface that only keeps the last frame shown (tests read it back).
//
// The window draws without a GL context of its own: frames are copied into
// the window system's framebuffer (on X11 a shared-memory image), never
// through an SDL renderer. The player's GL context is then the only GL
// stack on the main thread, which libglvnd requires of EGL and GLX alike.
// The window keeps its last frame and paints it again whenever the window
// system asks (uncovered, resized), without waiting for a new one.
//
// The window owns the SDL event stream. Quit and window-close events ask
// for closing; every input event (mouse, keys, text, touch, window focus,
// minimise and restore) goes, unchanged, to the input handler that the
// input layer sets. Nothing else is forwarded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace ioskit {

class Window {
public:
    using InputHandler = std::function<void(const SDL_Event&)>;
    using CloseHandler = std::function<void()>;

    // A window of width by height pixels: an SDL2 window when SDL's video
    // opens a real display and headless is not forced, else headless.
    static std::unique_ptr<Window> open(const std::string& title, int32_t width, int32_t height,
                                        bool forceHeadless);
    // The scale a window of width by height screen points opens at when
    // none is asked for: the largest of kWindowScales (WindowGeometry.h)
    // whose window fits the desktop's usable area; 1 without a display.
    static double fittingScale(int32_t width, int32_t height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool isHeadless() const { return m_backend == nullptr; }
    // Why a window asked for did not open, and the run is headless (empty:
    // it opened, or headless was forced).
    const std::string& headlessReason() const { return m_headlessReason; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

    // The handlers may be replaced at any time; an empty one drops events.
    void setInputHandler(InputHandler handler) { m_inputHandler = std::move(handler); }
    void setCloseHandler(CloseHandler handler) { m_closeHandler = std::move(handler); }

    // Routes every pending SDL event (nothing headless). The run loop calls
    // it on each turn. Pointer positions are the window's own pixels also
    // when full screen shows the window larger.
    void pumpEvents();
    // Routes one event as pumpEvents does; tests feed synthetic ones. The
    // window paints its last frame again when uncovered or resized.
    void handleEvent(const SDL_Event& event);
    // Closing: the close handler runs once, however often it is asked.
    void requestClose();
    bool isClosed() const { return m_closed; }
    // The close handler kept the window open (the application refused the
    // close): a later close asks again.
    void cancelClose() { m_closed = false; }
    // Full screen fills the desktop with the screen, its aspect kept
    // (headless: only the state).
    void setFullScreen(bool on);
    bool isFullScreen() const { return m_fullScreen; }

    // Shows a frame: rows from the top, 4 bytes a pixel (red, green, blue,
    // alpha). The window scales it to its own size. `scrolledRows` moves it
    // up by that many of its rows (the stage slid up above a keyboard); the
    // rows it leaves show the backdrop, grey 0.2. Only the frame's rows
    // changedTop..changedBottom (exclusive) differ from the last frame
    // presented: the window copies those alone, unless the frame's size or
    // its scroll changed since (then the whole frame).
    static constexpr int32_t kAllRows = INT32_MAX;
    void present(const uint8_t* rgba, int32_t width, int32_t height, int32_t scrolledRows = 0,
                 int32_t changedTop = 0, int32_t changedBottom = kAllRows);
    // The window's new size in pixels (the screen turned).
    void resize(int32_t width, int32_t height);
    // Where frames show (window pixels of the window's own size, which full
    // screen scales): the whole window unless a letterboxed view takes less.
    // The rest shows the backdrop.
    struct ContentRect {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        bool operator==(const ContentRect&) const = default;
    };
    void setContentRect(const ContentRect& rect) { m_contentRect = rect; }
    const ContentRect& contentRect() const { return m_contentRect; }
    // The last frame shown, in that form, and its size.
    const std::vector<uint8_t>& lastFrame() const { return m_lastFrame; }
    int32_t lastFrameWidth() const { return m_lastFrameWidth; }
    int32_t lastFrameHeight() const { return m_lastFrameHeight; }
    int32_t presentCount() const { return m_presentCount; }

private:
    class SdlBackend;
    Window(int32_t width, int32_t height, std::unique_ptr<SdlBackend> backend);

    int32_t m_width;
    int32_t m_height;
    std::unique_ptr<SdlBackend> m_backend;
    std::string m_headlessReason;
    InputHandler m_inputHandler;
    CloseHandler m_closeHandler;
    bool m_closed = false;
    bool m_fullScreen = false;
    ContentRect m_contentRect;
    std::vector<uint8_t> m_lastFrame;
    int32_t m_lastFrameWidth = 0;
    int32_t m_lastFrameHeight = 0;
    int32_t m_lastScrolledRows = 0;
    int32_t m_presentCount = 0;
};

// Whether an SDL event is one the input handler receives.
bool isWindowInputEvent(const SDL_Event& event);

}  // namespace ioskit
