// StageTextCallback: how the platform side of a StageText reports what the
// user did with the native control, as the script object turns it into
// events. The platform calls these inside the player's entry guard.
#pragma once

struct ZarvoKey;

class StageTextCallback {
public:
    virtual ~StageTextCallback() = default;
    // Editing began (true) or ended (false).
    virtual void onFocusChange(bool gained) = 0;
    virtual void onChange() = 0;
    // The keyboard is about to rise; true when script prevented it.
    virtual bool onSoftKeyboardActivating() = 0;
    // True when script prevented the key's default.
    virtual bool onKeyEvent(ZarvoKey& key, bool down) = 0;
    // A view-port update reached the native control.
    virtual void onComplete() = 0;
};
