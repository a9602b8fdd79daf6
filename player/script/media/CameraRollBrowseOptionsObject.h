// CameraRollBrowseOptionsClass and CameraRollBrowseOptionsObject: the class
// object of zarvo.media.CameraRollBrowseOptions and its instances, a
// popover's size and the whole-pixel rectangle it points at.
#pragma once

#include "display/geometry/Rect.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class CameraRollBrowseOptionsClass final : public Nerith::ClassClosure {
public:
    explicit CameraRollBrowseOptionsClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class CameraRollBrowseOptionsObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;

    const SRECT& originRect() const { return m_origin; }

    // ---- Natives ----
    double get_width() { return m_width; }
    void set_width(double value);
    double get_height() { return m_height; }
    void set_height(double value);
    Nerith::ScriptInstance* get_origin();
    void set_origin(Nerith::ScriptInstance* value);

private:
    // ArgumentError 2004 for a negative value or NaN.
    double checkedSize(double value);

    double m_width = 0;
    double m_height = 0;
    SRECT m_origin{0, 0, 0, 0};
};

}  // namespace PlayerScript
