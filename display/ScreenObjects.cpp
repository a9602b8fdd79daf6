#include "display/ScreenObjects.h"

#include <cmath>

#include "display/geom/ScriptGeometry.h"
#include "memory/GCBase.h"
#include "platform/ioskit/MainScreen.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript {

namespace {

// Whole pixels, ties to even (the default rounding mode).
int32_t screenPixelsOf(double value) {
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    if (rounded <= -2147483648.0)
        return INT32_MIN;
    return int32_t(rounded);
}

int32_t screenEdgeSum(int32_t origin, int32_t size) {
    const int64_t sum = int64_t(origin) + size;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

Nerith::ScriptInstance* rectangleOfScreenRect(PlayerToplevel* toplevel, const ioskit::ScreenRect& rect) {
    return newScriptRectangle(toplevel, rect.xmin, rect.ymin, double(rect.xmax) - rect.xmin,
                              double(rect.ymax) - rect.ymin);
}

}  // namespace

ScreenClass::ScreenClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<ScreenObject>) {}

Nerith::ClassClosure* ScreenClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ScreenClass>(classTable);
}

void ScreenClass::checkScreenPermission() {
    auto* toplevel = PlayerToplevel::of(this);
    toplevel->playerCore()->checkRuntimePermission(toplevel, "screen");
}

ScreenObject* ScreenClass::newScreen(const ioskit::ScreenRecord& record) {
    // The class's own construction: the refusal is for script's `new`.
    Nerith::TaggedValue argv[] = {toValue()};
    auto* screen = static_cast<ScreenObject*>(Nerith::scriptObjectOf(ClassClosure::construct(0, argv)));
    screen->fill(record);
    return screen;
}

Nerith::ScriptInstance* ScreenClass::listOf(const std::vector<ioskit::ScreenRecord>& records) {
    Nerith::ArrayObject* list = Nerith::ArrayClass::ofToplevel(PlayerToplevel::of(this))->newArray();
    for (const ioskit::ScreenRecord& record : records) {
        const Nerith::TaggedValue screen = newScreen(record)->toValue();
        list->push(&screen, 1);
    }
    return list;
}

Nerith::ScriptInstance* ScreenClass::get_screens() {
    checkScreenPermission();
    return listOf(m_provider.getScreens());
}

Nerith::ScriptInstance* ScreenClass::get_mainScreen() {
    checkScreenPermission();
    const std::optional<ioskit::ScreenRecord> main = m_provider.getMainScreen();
    return main ? newScreen(*main) : nullptr;
}

Nerith::ScriptInstance* ScreenClass::getScreensForRectangle(Nerith::ScriptInstance* rect) {
    checkScreenPermission();
    PlayerToplevel::of(this)->checkNullParameter(rect, "rect");
    double x = 0, y = 0, width = 0, height = 0;
    scriptRectangleValues(rect, x, y, width, height);
    const int32_t left = screenPixelsOf(x);
    const int32_t top = screenPixelsOf(y);
    const ioskit::ScreenRect asked{left, screenEdgeSum(left, screenPixelsOf(width)), top,
                                   screenEdgeSum(top, screenPixelsOf(height))};
    return listOf(m_provider.getScreensInRect(asked));
}

bool ScreenObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_bounds.value());
        gc->markReachable(m_visibleBounds.value());
    }
    return more;
}

void ScreenObject::fill(const ioskit::ScreenRecord& record) {
    auto* toplevel = PlayerToplevel::of(this);
    m_bounds.set(this, rectangleOfScreenRect(toplevel, record.bounds));
    m_visibleBounds.set(this, rectangleOfScreenRect(toplevel, record.visibleBounds));
    m_colorDepth = record.colorDepth;
}

}  // namespace PlayerScript
