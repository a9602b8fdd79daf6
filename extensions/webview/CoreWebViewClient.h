// What a platform web view reports to its StageWebView: navigation about
// to happen and done, load errors and completion, and focus. Once the
// StageWebView is disposed every report is dropped (and a location change
// is never prevented).
#pragma once

#include <cstdint>

namespace Nerith {
class String;
}  // namespace Nerith

namespace coreplayer {
class View;
}  // namespace coreplayer

namespace PlayerScript {
class StageWebViewObject;
}  // namespace PlayerScript

class CoreWebViewClient {
public:
    // True when a listener prevented the navigation.
    virtual bool dispatchLocationChanging(Nerith::String* location) = 0;
    virtual void dispatchLocationChange() = 0;
    // An id of 0 goes out as 3228.
    virtual void dispatchError(Nerith::String* text, int32_t errorId) = 0;
    virtual void dispatchComplete() = 0;
    // Directions: 1 "none", 2 "top", 3 "bottom".
    virtual void dispatchFocusIn(int32_t direction) = 0;
    virtual void dispatchFocusOut(int32_t direction) = 0;
    virtual PlayerScript::StageWebViewObject* owner() = 0;
    // The view of the stage the web view is on, or null.
    virtual coreplayer::View* view() = 0;

protected:
    ~CoreWebViewClient() = default;
};
