// The engine side of zarvo.text.engine.GroupElement: its vector of
// children, their position arithmetic, and the operations that restructure
// the tree, each checking every argument before it changes anything.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "text/engine/script/ContentElementObject.h"

namespace PlayerScript {

class TextElementObject;

class GroupElementClass final : public Nerith::ClassClosure {
public:
    explicit GroupElementClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class GroupElementObject final : public ContentElementObject {
public:
    using ContentElementObject::ContentElementObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    static GroupElementObject* asGroup(ContentElementObject* element) {
        return element != nullptr && element->kind() == Kind::kGroup ? static_cast<GroupElementObject*>(element)
                                                                      : nullptr;
    }
    Kind kind() const override { return Kind::kGroup; }
    void setTextBlock(TextBlockObject* block) override;
    int32_t textLength() override;
    Nerith::String* rawTextValue() override;
    Nerith::String* textValue() override;

    // The sum of the lengths of the children before `child`.
    int32_t offsetOfChild(const ContentElementObject* child);
    // Whether a text element of the children (or of nested groups) turns.
    bool hasRotatedTextDescendant() { return hasRotatedText(m_elements.value()); }
    int32_t childCount() const;
    ContentElementObject* childAt(int32_t index) const;

    // ---- Natives ----
    int32_t get_elementCount() { return childCount(); }
    Nerith::ScriptInstance* getElementAt(int32_t index);
    Nerith::ScriptInstance* getElementAtCharIndex(int32_t charIndex);
    void setElements(Nerith::ScriptInstance* value);
    Nerith::ScriptInstance* replaceElements(int32_t beginIndex, int32_t endIndex, Nerith::ScriptInstance* newElements);
    Nerith::ScriptInstance* groupElements(int32_t beginIndex, int32_t endIndex);
    void ungroupElements(int32_t groupIndex);
    Nerith::ScriptInstance* mergeTextElements(int32_t beginIndex, int32_t endIndex);
    Nerith::ScriptInstance* splitTextElement(int32_t elementIndex, int32_t splitIndex);

private:
    static bool hasRotatedText(Nerith::ScriptInstance* vector);
    // ArgumentError 2004 unless every entry may join this group.
    void validateNewElements(Nerith::ScriptInstance* vector);
    Nerith::ScriptInstance* replaceRange(int32_t begin, int32_t end, Nerith::ScriptInstance* newElements,
                                         bool invalidate, bool detach);
    Nerith::ScriptInstance* newVector(uint32_t length);
    [[noreturn]] void outOfBounds();
    [[noreturn]] void invalid();

    TXgc::RCMember<Nerith::ScriptInstance> m_elements;
};

}  // namespace PlayerScript
