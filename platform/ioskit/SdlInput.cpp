#include "platform/ioskit/SdlInput.h"

#include <SDL.h>

#include "platform/ioskit/Clock.h"
#include "platform/ioskit/InputResponder.h"
#include "platform/ioskit/Touch.h"
#include "platform/ioskit/Window.h"

namespace ioskit {

namespace {

struct SpecialKey {
    SDL_Keycode sdl;
    int32_t key;
};

// The special keys' numbers of the player's key records.
constexpr SpecialKey kSpecialKeys[] = {
    {SDLK_LEFT, 1},      {SDLK_RIGHT, 2},         {SDLK_HOME, 3},         {SDLK_END, 4},
    {SDLK_INSERT, 5},    {SDLK_DELETE, 6},        {SDLK_CLEAR, 7},        {SDLK_BACKSPACE, 8},
    {SDLK_RETURN, 13},   {SDLK_UP, 14},           {SDLK_DOWN, 15},        {SDLK_PAGEUP, 16},
    {SDLK_PAGEDOWN, 17}, {SDLK_TAB, 18},          {SDLK_ESCAPE, 19},      {SDLK_PAUSE, 22},
    {SDLK_CAPSLOCK, 23}, {SDLK_NUMLOCKCLEAR, 24}, {SDLK_SCROLLLOCK, 25},  {SDLK_SPACE, 32},
    {SDLK_LGUI, 56},     {SDLK_RGUI, 57},         {SDLK_APPLICATION, 58}, {SDLK_LSHIFT, 101},
    {SDLK_RSHIFT, 101},  {SDLK_LCTRL, 102},       {SDLK_RCTRL, 102},      {SDLK_LALT, 104},
    {SDLK_RALT, 104},    {SDLK_KP_ENTER, 13},
};

double nowSeconds() {
    return double(currentClock().monotonicMicroseconds()) / 1e6;
}

}  // namespace

SdlInput::SdlInput(InputResponder* responder, float windowScale)
    : m_responder(responder), m_windowScale(windowScale) {}

SdlInput::~SdlInput() = default;

bool SdlInput::keyPressOf(int32_t sdlKey, uint16_t sdlModifiers, KeyPress* press) {
    *press = KeyPress();
    press->shift = (sdlModifiers & KMOD_SHIFT) != 0;
    press->control = (sdlModifiers & KMOD_CTRL) != 0;
    press->alt = (sdlModifiers & KMOD_ALT) != 0;
    for (const SpecialKey& special : kSpecialKeys) {
        if (special.sdl == sdlKey) {
            press->key = special.key;
            press->isSpecialKey = true;
            return true;
        }
    }
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) {
        press->key = 41 + (sdlKey - SDLK_F1);
        press->isSpecialKey = true;
        return true;
    }
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9) {
        press->key = '1' + (sdlKey - SDLK_KP_1);
        press->isKeypad = true;
        return true;
    }
    const struct {
        SDL_Keycode sdl;
        char character;
    } keypad[] = {{SDLK_KP_0, '0'},     {SDLK_KP_MULTIPLY, '*'}, {SDLK_KP_PLUS, '+'},
                  {SDLK_KP_MINUS, '-'}, {SDLK_KP_PERIOD, '.'},   {SDLK_KP_DIVIDE, '/'}};
    for (const auto& entry : keypad) {
        if (entry.sdl == sdlKey) {
            press->key = entry.character;
            press->isKeypad = true;
            return true;
        }
    }
    // Printable keys are their characters; letters are typed in the case
    // the shift key gives.
    if (sdlKey > ' ' && sdlKey < 0x7f) {
        press->key = sdlKey >= 'a' && sdlKey <= 'z' && press->shift ? sdlKey - 'a' + 'A' : sdlKey;
        return true;
    }
    return false;
}

void SdlInput::attachTo(Window& window) {
    window.setInputHandler([this](const SDL_Event& event) { handle(event); });
    window.setCloseHandler([this, &window] {
        m_responder->windowClosed();
        if (m_responder->closeWasPrevented())
            window.cancelClose();
    });
}

void SdlInput::cancelMouseTouch() {
    if (m_mouseTouch == nullptr)
        return;
    m_mouseTouch->setPhase(Touch::Phase::kCancelled, nowSeconds());
    m_responder->touchesCancelled({m_mouseTouch.get()});
    m_mouseTouch.reset();
}

void SdlInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
                return;
            cancelMouseTouch();
            m_mouseTouch = std::make_unique<Touch>(
                Point{float(event.button.x) / m_windowScale, float(event.button.y) / m_windowScale},
                nowSeconds(), event.button.clicks);
            m_responder->touchesBegan({m_mouseTouch.get()}, 1);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (m_mouseTouch == nullptr || event.motion.which == SDL_TOUCH_MOUSEID)
                return;
            m_mouseTouch->moveTo(
                {float(event.motion.x) / m_windowScale, float(event.motion.y) / m_windowScale}, nowSeconds());
            if (m_mouseTouch->phase() == Touch::Phase::kMoved)
                m_responder->touchesMoved({m_mouseTouch.get()});
            return;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT || m_mouseTouch == nullptr)
                return;
            m_mouseTouch->setPhase(Touch::Phase::kEnded, nowSeconds());
            m_responder->touchesEnded({m_mouseTouch.get()});
            m_mouseTouch.reset();
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyPress press;
            if (!keyPressOf(event.key.keysym.sym, event.key.keysym.mod, &press))
                return;
            if (event.type == SDL_KEYDOWN)
                m_responder->keyDown(press);
            else
                m_responder->keyUp(press);
            return;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    cancelMouseTouch();
                    m_responder->windowFocusChanged(false);
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    m_responder->windowFocusChanged(true);
                    return;
                case SDL_WINDOWEVENT_MINIMIZED:
                    cancelMouseTouch();
                    m_minimised = true;
                    m_responder->windowMinimisedChanged(true);
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                    // Also the end of a maximised state: only a minimised
                    // window comes back to the foreground.
                    if (!m_minimised)
                        return;
                    m_minimised = false;
                    m_responder->windowMinimisedChanged(false);
                    return;
                case SDL_WINDOWEVENT_CLOSE:
                    m_responder->windowClosed();
                    return;
                default:
                    return;
            }
        case SDL_QUIT:
            m_responder->windowClosed();
            return;
        default:
            return;
    }
}

}  // namespace ioskit
