// CTViewInput: the input operations of the player's view: the conditions
// under which pointer, touch, gesture and key input is dropped, and the
// hand-over to the player's dispatch, which finds the targets and raises
// the script events. Points arrive in stage pixels and reach the player in
// twips. Main thread only, inside the player's entries.
//
// Key events go to the focused object through the player, which also
// hands key presses to legacy buttons' key conditions and to the text
// field holding the caret; the soft keyboard is not joined yet.
#pragma once

#include <cstdint>
#include <functional>

class CorePlayer;
class DisplayList;
struct GestureEventData;
struct TouchEventData;
struct ZarvoKey;

class CTViewInput {
public:
    // The escape key's code: it leaves full screen.
    static constexpr int32_t kEscapeKeyCode = 27;

    CTViewInput(CorePlayer* player, DisplayList* list);

    // The view client's full-screen state and its way out.
    void setFullScreenClient(std::function<bool()> isFullScreen, std::function<void()> leaveFullScreen);

    // Each answers whether script heard the input.
    // `force` sends a move to the point the mouse is already at; `fromTouch`
    // marks the move as a touch's.
    bool handleMouseMove(int32_t x, int32_t y, bool force, bool fromTouch);
    bool handleMouseDown(int32_t x, int32_t y, int32_t clickCount);
    bool handleMouseUp(int32_t x, int32_t y, int32_t clickCount);
    bool handleDoubleClick(int32_t x, int32_t y, int32_t clickCount);
    bool handleTouch(const TouchEventData& data);
    bool handleGesture(const GestureEventData& data);
    // "keyDown" at the focused object (the stage without one), then, unless
    // a listener prevented it (`defaultPrevented` receives whether one
    // did), the player's key press.
    bool handleKeyDown(ZarvoKey& key, bool* defaultPrevented);
    // "keyUp" for a key whose key-down was seen.
    bool handleKeyUp(ZarvoKey& key);
    // A press the view takes itself: escape in full screen leaves it. True
    // when taken (its key-down then never reaches script).
    bool handleKeyPress(ZarvoKey& key);

    int32_t keyDownCount() const { return m_keyDownCount; }

private:
    // Paused, quitting, or no content shown yet.
    bool dropsInput() const;
    bool dispatchKey(ZarvoKey& key, bool down, bool* defaultPrevented);
    // Inside the entry guard: the mouse input of `kind` unless input is
    // dropped or `allowed` says no.
    bool dispatchGuardedMouse(int32_t kind, int32_t x, int32_t y, int32_t clickCount,
                              const std::function<bool()>& allowed);

    CorePlayer* m_player;
    DisplayList* m_list;
    std::function<bool()> m_isFullScreen;
    std::function<void()> m_leaveFullScreen;
    bool m_hasMousePoint = false;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    // Keys down that have not come up yet.
    int32_t m_keyDownCount = 0;
    int32_t m_lastCharCode = 0;
};
