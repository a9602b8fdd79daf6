// The engine side of the content elements of a text block: the links each
// element keeps (block, parent group, format, event mirror), its rotation,
// and what each kind answers for its length and texts. The group
// operations are GroupElementObject's; the text's own setters
// TextElementObject's.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "memory/TaggedSlot.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {
class String;
}

namespace PlayerScript {

class ElementFormatObject;
class GroupElementObject;
class TextBlockObject;

class ContentElementClass final : public Nerith::ClassClosure {
public:
    explicit ContentElementClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // The class's constant (GRAPHIC_ELEMENT) follows its fields.
    static const uint32_t kScriptSlotOffset;
};

class ContentElementObject : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The unit a graphic element stands as in raw text.
    static constexpr char16_t kGraphicUnit = 0xFDEF;

    TextBlockObject* block() const { return m_textBlock.value(); }
    GroupElementObject* parent() const { return m_groupElement.value(); }
    void setParent(GroupElementObject* group) { m_groupElement.set(this, group); }
    ElementFormatObject* format() const { return m_elementFormat.value(); }
    int32_t rotationCode() const { return m_textRotation; }
    // Whether a group above this element turns its text.
    bool hasRotatedAncestor() const;
    // The element's first index in its block's text; -1 outside a block.
    int32_t beginIndex() const;

    // ---- What each kind of element answers ----
    // Script subclasses of ContentElement itself are of no kind the
    // block can lay out.
    enum class Kind { kOther, kText, kGraphic, kGroup };
    virtual Kind kind() const { return Kind::kOther; }
    virtual void setTextBlock(TextBlockObject* block);
    virtual int32_t textLength() { return 0; }
    virtual Nerith::String* rawTextValue() { return nullptr; }
    virtual Nerith::String* textValue() { return nullptr; }

    // ---- Natives ----
    Nerith::TaggedValue get_userData() { return m_userData.value(); }
    void set_userData(Nerith::TaggedValue value) { m_userData.set(this, value); }
    Nerith::ScriptInstance* get_textBlock();
    Nerith::ScriptInstance* get_groupElement();
    int32_t get_textBlockBeginIndex() { return beginIndex(); }
    Nerith::ScriptInstance* get_elementFormat();
    // Invalidates the element's lines when it has any, then locks the format.
    void set_elementFormat(Nerith::ScriptInstance* value);
    Nerith::ScriptInstance* get_eventMirror() { return m_eventMirror.value(); }
    void set_eventMirror(Nerith::ScriptInstance* value) { m_eventMirror.set(this, value); }
    Nerith::String* get_textRotation();
    void set_textRotation(Nerith::String* value);
    Nerith::String* get_rawText() { return rawTextValue(); }
    Nerith::String* get_text() { return textValue(); }

protected:
    // The block's lines over the element's range become invalid.
    void invalidateOwnRange(int32_t begin, int32_t length);

private:
    TXgc::RCMember<TextBlockObject> m_textBlock;
    TXgc::RCMember<ElementFormatObject> m_elementFormat;
    TXgc::RCMember<Nerith::ScriptInstance> m_eventMirror;
    TXgc::RCMember<GroupElementObject> m_groupElement;
    int32_t m_textRotation = 0;
    TXgc::TaggedSlot m_userData;
};

inline const uint32_t ContentElementClass::kScriptSlotOffset = sizeof(ContentElementClass);

}  // namespace PlayerScript
