// The engine sides of zarvo.display.Screen: the class object, which makes
// the screens from its screen provider's records after the caller's
// "screen" permission is checked, and the screens, which keep what their
// record said. Script cannot construct a Screen (ArgumentError 2012).
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/DisplayObject.h"
#include "memory/RCMember.h"
#include "platform/ioskit/ScreenProvider.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class ScreenObject;

class ScreenClass final : public EngineOnlyClass {
public:
    explicit ScreenClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // Every screen: the main one.
    Nerith::ScriptInstance* get_screens();
    // Null when the device has no screen.
    Nerith::ScriptInstance* get_mainScreen();
    // The screens the rectangle overlaps; its x, y, width and height are
    // rounded to whole pixels, ties to even, before the edges are taken.
    Nerith::ScriptInstance* getScreensForRectangle(Nerith::ScriptInstance* rect);

private:
    void checkScreenPermission();
    ScreenObject* newScreen(const ioskit::ScreenRecord& record);
    Nerith::ScriptInstance* listOf(const std::vector<ioskit::ScreenRecord>& records);

    const ioskit::ScreenProvider m_provider{};
};

class ScreenObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Rectangles of the record's edges, and its depth.
    void fill(const ioskit::ScreenRecord& record);

    // ---- Natives ----
    Nerith::ScriptInstance* get_bounds() { return m_bounds; }
    Nerith::ScriptInstance* get_visibleBounds() { return m_visibleBounds; }
    int32_t get_colorDepth() { return m_colorDepth; }

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_bounds;
    TXgc::RCMember<Nerith::ScriptInstance> m_visibleBounds;
    int32_t m_colorDepth = 0;
};

}  // namespace PlayerScript
