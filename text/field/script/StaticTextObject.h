// StaticTextClass and StaticTextObject: the engine side of
// zarvo.text.StaticText, the object of a placed static text node.
#pragma once

#include "display/DisplayObject.h"

namespace PlayerScript {

class StaticTextClass final : public Nerith::ClassClosure {
public:
    explicit StaticTextClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class StaticTextObject final : public DisplayObject {
public:
    using DisplayObject::DisplayObject;

    // ---- Natives ----
    // The node's text from its first glyph to its last: from SWF 10 content
    // with "\n" between lines. Null when the text cannot be read.
    Nerith::String* get_text();
};

}  // namespace PlayerScript
