// The engine side of zarvo.text.engine.TextLineMirrorRegion: the links the
// line layout fills in (line, neighbouring regions, mirror, element, bounds).
// Only the engine makes one: `new` raises ArgumentError 2012.
#pragma once

#include "display/DisplayObject.h"
#include "memory/RCMember.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

class TextLineMirrorRegionClass final : public EngineOnlyClass {
public:
    explicit TextLineMirrorRegionClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TextLineMirrorRegionObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // A new region of the line's toplevel over `bounds` (a Rectangle).
    static TextLineMirrorRegionObject* create(Nerith::ScriptInstance* line, Nerith::ScriptInstance* mirror,
                                              Nerith::ScriptInstance* element, Nerith::ScriptInstance* bounds);
    Nerith::ScriptInstance* elementOf() const { return m_element.value(); }
    Nerith::ScriptInstance* lineOf() const { return m_textLine.value(); }
    void setNextRegion(Nerith::ScriptInstance* region) { m_nextRegion.set(this, region); }
    void setPreviousRegion(Nerith::ScriptInstance* region) { m_previousRegion.set(this, region); }
    // The bounds' numbers (the line's pixels), kept for hit tests.
    void setBox(double left, double top, double width, double height) {
        m_left = left, m_top = top, m_width = width, m_height = height;
    }
    // Left and top inclusive, right and bottom exclusive.
    bool contains(double x, double y) const {
        return x >= m_left && x < m_left + m_width && y >= m_top && y < m_top + m_height;
    }
    Nerith::ScriptInstance* mirrorOf() const { return m_mirror.value(); }
    // The pointer was over the region at the line's last mouse move.
    bool mouseOver() const { return m_mouseOver; }
    void setMouseOver(bool over) { m_mouseOver = over; }

    // ---- Natives ----
    Nerith::ScriptInstance* get_textLine() { return m_textLine.value(); }
    Nerith::ScriptInstance* get_nextRegion() { return m_nextRegion.value(); }
    Nerith::ScriptInstance* get_previousRegion() { return m_previousRegion.value(); }
    Nerith::ScriptInstance* get_mirror() { return m_mirror.value(); }
    // IllegalOperationError 2160 once the region's line is not valid.
    Nerith::ScriptInstance* get_element();
    Nerith::ScriptInstance* get_bounds() { return m_bounds.value(); }

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_textLine;
    TXgc::RCMember<Nerith::ScriptInstance> m_nextRegion;
    TXgc::RCMember<Nerith::ScriptInstance> m_previousRegion;
    TXgc::RCMember<Nerith::ScriptInstance> m_mirror;
    TXgc::RCMember<Nerith::ScriptInstance> m_element;
    TXgc::RCMember<Nerith::ScriptInstance> m_bounds;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_mouseOver = false;
};

}  // namespace PlayerScript
