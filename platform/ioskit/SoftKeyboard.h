// The phone's soft keyboard as the text controls raise and lower it. When a
// control becomes first responder with no keyboard up, "will show" and "did
// show" are posted; when the first responder resigns and no control takes
// over, "will hide" (while it is still first responder) and "did hide".
// Going from one control to another shows the keyboard again without
// hiding it. The notices carry the keyboard's end frame in screen points
// under kFrameEndKey, as an array of x, y, width and height. Nothing is
// drawn: a window shows the keyboard only through what its observers do.
// Main thread only.
#pragma once

namespace ioskit {

class PropertyListValue;

struct KeyboardFrame {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const KeyboardFrame&) const = default;
};

class SoftKeyboard {
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    // The keyboard's height in points, portrait and landscape.
    static constexpr double kPortraitHeight = 216;
    static constexpr double kLandscapeHeight = 162;

    // Whether the keyboard is up.
    static bool isShown();
    // The frame the keyboard takes: the injected one, else the full width of
    // the device profile's screen at its bottom, in the current turn.
    static KeyboardFrame frame();
    // Tests put the keyboard elsewhere (turned devices, other sizes); null
    // goes back to the profile's frame.
    static void injectFrame(const KeyboardFrame* frame);
    // The frame a notice carries; none when it has no frame.
    static bool frameOf(const PropertyListValue* userInfo, KeyboardFrame& frame);

    // What the text controls report: a control became first responder, or
    // the first responder resigned with none taking over. `resigning` runs between "will hide" and "did hide", so that
    // the control is still first responder when the hide begins.
    static void controlBecameFirstResponder();
    template <class Resign>
    static void controlResigns(Resign&& resigning) {
        if (!isShown()) {
            resigning();
            return;
        }
        postHide(true);
        resigning();
        postHide(false);
    }

    // The interface turns: a keyboard that is up goes down (the first
    // responder keeps editing) and, when the turn ends, rises again in the
    // new turn's frame.
    static void turnBegins();
    static void turnEnds(bool landscape);

    // The first responder went away unasked: the keyboard is down, and no
    // notice is posted.
    static void dropSilently();

private:
    static void postHide(bool will);
};

}  // namespace ioskit
