// The engine side of zarvo.text.engine.TextElement and GraphicElement: a
// string of the content, and a display object standing as one character
// (held in a sprite the line layout places).
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "text/engine/script/ContentElementObject.h"

namespace PlayerScript {

class TextElementClass final : public Nerith::ClassClosure {
public:
    explicit TextElementClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TextElementObject final : public ContentElementObject {
public:
    using ContentElementObject::ContentElementObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    Kind kind() const override { return Kind::kText; }
    int32_t textLength() override;
    Nerith::String* rawTextValue() override { return m_text.value(); }
    Nerith::String* textValue() override { return m_text.value(); }
    // The text with [begin, end) replaced (RangeError 2006 for indices
    // outside it); the block's lines from the change on are invalidated
    // when `invalidate` is set.
    void replace(int32_t beginIndex, int32_t endIndex, Nerith::String* newText, bool invalidate);

    // ---- Natives ----
    void set_text(Nerith::String* value);
    void replaceText(int32_t beginIndex, int32_t endIndex, Nerith::String* newText) {
        replace(beginIndex, endIndex, newText, true);
    }

private:
    TXgc::RCMember<Nerith::String> m_text;
};

class GraphicElementClass final : public Nerith::ClassClosure {
public:
    explicit GraphicElementClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class GraphicElementObject final : public ContentElementObject {
public:
    using ContentElementObject::ContentElementObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    Kind kind() const override { return Kind::kGraphic; }
    int32_t textLength() override { return 1; }
    Nerith::String* rawTextValue() override;
    Nerith::String* textValue() override;
    // The sprite that shows the graphic on a line (made when first needed).
    Nerith::ScriptInstance* holder();

    // ---- Natives ----
    Nerith::ScriptInstance* get_graphic() { return m_graphic.value(); }
    void set_graphic(Nerith::ScriptInstance* value);
    double get_elementWidth() { return m_elementWidth; }
    void set_elementWidth(double value);
    double get_elementHeight() { return m_elementHeight; }
    void set_elementHeight(double value);

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_graphic;
    TXgc::RCMember<Nerith::ScriptInstance> m_holder;
    double m_elementHeight = 15;
    double m_elementWidth = 15;
};

}  // namespace PlayerScript
