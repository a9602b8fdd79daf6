// The window's input translation: SDL2 keys as key presses, the left
// mouse button as the primary touch, and the window's changes of state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ioskit/InputResponder.h"
#include "platform/ioskit/SdlInput.h"
#include "platform/ioskit/Touch.h"

namespace {

TEST(SdlInputTest, KeysBecomeSpecialKeysOrTheCharactersTheyType) {
    const struct {
        SDL_Keycode sdl;
        uint16_t modifiers;
        int32_t key;
        bool special;
        bool keypad;
    } cases[] = {
        {SDLK_LEFT, 0, 1, true, false},     {SDLK_RIGHT, 0, 2, true, false},
        {SDLK_UP, 0, 14, true, false},      {SDLK_DOWN, 0, 15, true, false},
        {SDLK_ESCAPE, 0, 19, true, false},  {SDLK_RETURN, 0, 13, true, false},
        {SDLK_r, 0, 'r', false, false},     {SDLK_r, KMOD_LSHIFT, 'R', false, false},
        {SDLK_F1, 0, 41, true, false},      {SDLK_KP_7, 0, '7', false, true},
        {SDLK_SLASH, 0, '/', false, false},
    };
    for (const auto& c : cases) {
        ioskit::KeyPress press;
        ASSERT_TRUE(ioskit::SdlInput::keyPressOf(c.sdl, c.modifiers, &press)) << c.sdl;
        EXPECT_EQ(press.key, c.key) << c.sdl;
        EXPECT_EQ(press.isSpecialKey, c.special) << c.sdl;
        EXPECT_EQ(press.isKeypad, c.keypad) << c.sdl;
    }
    ioskit::KeyPress press;
    EXPECT_FALSE(ioskit::SdlInput::keyPressOf(SDLK_AC_BACK, 0, &press)) << "no desktop key is the back key";
}

// Logs what reaches it.
class SdlInputLog final : public ioskit::InputResponder {
public:
    void touchesBegan(const Touches& touches, size_t onView) override {
        add("began", touches);
        log.back() += " of " + std::to_string(onView);
    }
    void touchesMoved(const Touches& touches) override { add("moved", touches); }
    void touchesEnded(const Touches& touches) override { add("ended", touches); }
    void touchesCancelled(const Touches& touches) override { add("cancelled", touches); }
    void keyDown(const ioskit::KeyPress& key) override { log.push_back("down " + std::to_string(key.key)); }
    void keyUp(const ioskit::KeyPress& key) override { log.push_back("up " + std::to_string(key.key)); }
    void windowFocusChanged(bool focused) override { log.push_back(focused ? "focus" : "blur"); }
    void windowMinimisedChanged(bool minimised) override {
        log.push_back(minimised ? "minimised" : "restored");
    }
    void windowClosed() override { log.push_back("closed"); }

    std::vector<std::string> log;

private:
    void add(const char* what, const Touches& touches) {
        const ioskit::Touch* touch = touches.at(0);
        log.push_back(std::string(what) + " " + std::to_string(int(touch->location().x)) + "," +
                      std::to_string(int(touch->location().y)) + " taps " +
                      std::to_string(touch->tapCount()));
    }
};

SDL_Event sdlButton(Uint32 type, int x, int y, int clicks) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = Uint8(clicks);
    return event;
}

SDL_Event sdlWindow(Uint8 change) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = change;
    return event;
}

TEST(SdlInputTest, TheLeftButtonIsATouchInViewPointsThatLosingTheWindowCancels) {
    SdlInputLog responder;
    ioskit::SdlInput input(&responder, 2);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 40;
    input.handle(motion);  // no button down: no touch
    input.handle(sdlButton(SDL_MOUSEBUTTONDOWN, 20, 40, 2));
    input.handle(motion);
    input.handle(motion);  // the same place: no move
    input.handle(sdlButton(SDL_MOUSEBUTTONUP, 30, 40, 2));
    input.handle(sdlButton(SDL_MOUSEBUTTONDOWN, 20, 40, 1));
    input.handle(sdlWindow(SDL_WINDOWEVENT_FOCUS_LOST));
    input.handle(sdlWindow(SDL_WINDOWEVENT_RESTORED));  // not minimised: nothing
    input.handle(sdlWindow(SDL_WINDOWEVENT_MINIMIZED));
    input.handle(sdlWindow(SDL_WINDOWEVENT_RESTORED));
    input.handle(sdlWindow(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(responder.log,
              (std::vector<std::string>{"began 10,20 taps 2 of 1", "moved 15,20 taps 2", "ended 15,20 taps 2",
                                        "began 10,20 taps 1 of 1", "cancelled 10,20 taps 1", "blur",
                                        "minimised", "restored", "focus"}));
}

}  // namespace
