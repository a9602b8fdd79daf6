#include "vm/library/collections/ArrayJoin.h"

#include <cstdint>
#include <vector>

#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// The text being built, refusing to grow past the longest string.
class JoinText {
public:
    explicit JoinText(CompiledFrame& frame) : m_frame(frame), m_text(frame.core()->emptyString()) {}

    void append(String* piece) {
        reserve(piece->length(), 1);
        m_text = m_frame.core()->concatStrings(m_text, piece);
    }
    // `count` copies of `piece`, by doubling.
    void appendRepeated(String* piece, uint64_t count) {
        if (count == 0 || piece->length() == 0)
            return;
        reserve(piece->length(), count);
        AvmCore* core = m_frame.core();
        while (count != 0) {
            if ((count & 1) != 0)
                m_text = core->concatStrings(m_text, piece);
            count >>= 1;
            if (count != 0)
                piece = core->concatStrings(piece, piece);
        }
    }
    String* text() const { return m_text; }

private:
    void reserve(int64_t pieceLength, uint64_t count) {
        const uint64_t total = uint64_t(m_text->length()) + uint64_t(pieceLength) * count;
        if (pieceLength != 0 && (count > uint64_t(INT32_MAX) || total > uint64_t(INT32_MAX)))
            m_frame.toplevel()->throwError(kErrorOutOfMemory);
    }

    CompiledFrame& m_frame;
    String* m_text;
};

TaggedValue elementOf(CompiledFrame& frame, TaggedValue o, uint32_t index) {
    if (isObjectValue(o))
        return scriptObjectOf(o)->getIndexedProperty(index);
    return aotGetUintIndex(frame.rec(), index, o);
}

ArrayObject* sparseArrayOf(TaggedValue o) {
    ArrayObject* array = isObjectValue(o) ? scriptObjectOf(o)->asArrayObject() : nullptr;
    return array != nullptr && array->isSparse() ? array : nullptr;
}

template <class TextOf>
String* join(CompiledFrame& frame, TaggedValue o, uint32_t length, String* separator, bool nullsAsText,
             TextOf&& textOf) {
    JoinText out(frame);
    if (length == 0)
        return out.text();
    auto appendElement = [&](uint32_t index) {
        const TaggedValue element = elementOf(frame, o, index);
        if (nullsAsText || !isNullOrUndefined(element))
            out.append(textOf(element));
    };
    if (ArrayObject* sparse = sparseArrayOf(o)) {
        std::vector<uint32_t> present;
        sparse->presentIndexes(0, length, present);
        uint32_t cursor = 0;
        for (const uint32_t index : present) {
            out.appendRepeated(separator, index - cursor);
            appendElement(index);
            cursor = index;
        }
        out.appendRepeated(separator, uint64_t(length) - 1 - cursor);
        return out.text();
    }
    for (uint32_t i = 0; i < length; i++) {
        appendElement(i);
        if (i + 1 < length)
            out.append(separator);
    }
    return out.text();
}

}  // namespace

String* joinElements(CompiledFrame& frame, TaggedValue o, uint32_t length, String* separator,
                     bool nullsAsText) {
    AvmCore* core = frame.core();
    return join(frame, o, length, separator != nullptr ? separator : core->constant(kStrNull), nullsAsText,
                [&](TaggedValue element) { return core->valueToString(aotToPrimitive(element)); });
}

String* joinLocaleElements(CompiledFrame& frame, TaggedValue o, uint32_t length) {
    AvmCore* core = frame.core();
    String* name = frame.text("toLocaleString");
    return join(frame, o, length, frame.text(","), false, [&](TaggedValue element) {
        const TaggedValue method = frame.toplevel()->getPublicProperty(element, name);
        TaggedValue argv[1] = {element};
        const TaggedValue text = frame.toplevel()->callValue(method, 0, argv);
        return core->valueToString(aotToPrimitive(text));
    });
}

}  // namespace Nerith
