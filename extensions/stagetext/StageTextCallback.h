// StageTextCallback: how the platform side of a StageText reports what the
// user did with the native control, as the script object turns it into
// events. The platform calls these inside the player's entry guard.
#pragma once

struct SRECT;
struct ZarvoKey;

namespace Nerith {
class String;
}  // namespace Nerith

class StageTextCallback {
public:
    virtual ~StageTextCallback() = default;
    // Editing began (true) or ended (false).
    virtual void onFocusChange(bool gained) = 0;
    virtual void onChange() = 0;
    // The keyboard is about to rise; true when script prevented it.
    virtual bool onSoftKeyboardActivating() = 0;
    // The keyboard is up over `rect` (pixels of the stage view).
    virtual void onSoftKeyboardActivate(const SRECT& rect) = 0;
    // The keyboard went down; null stands for "contentTriggered".
    virtual void onSoftKeyboardDeactivate(Nerith::String* triggerType) = 0;
    // True when script prevented the key's default.
    virtual bool onKeyEvent(ZarvoKey& key, bool down) = 0;
    // A view-port update reached the native control.
    virtual void onComplete() = 0;
};
