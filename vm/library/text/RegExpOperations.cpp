// The matching operations of RegExpObject. Each takes the subject's UTF-8
// form that PCRE reads (Utf8IndexMap, kept by the class for the next
// operation on the same string), matches on byte offsets, and turns every
// position a script sees back into a UTF-16 index. Results are built from
// ranges of the subject itself, so nothing of the subject is lost in the
// UTF-8 form (a lone surrogate stays itself).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "memory/GCBase.h"
#include "memory/GCStackMemory.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/text/CompiledRegExp.h"
#include "vm/library/text/RegExpClass.h"
#include "vm/library/text/Utf8IndexMap.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"
#include "vm/values/ValueHashtable.h"

namespace Nerith {

namespace {

// Room for `count` items on the machine stack when they are few, as they
// are for nearly every pattern, else in stack memory: a pattern may have
// thousands of groups. Both places are seen by the collector's stack scan.
template <class Item, size_t kInline>
class SmallBuffer {
public:
    SmallBuffer(TXgc::GC* gc, size_t count) {
        if (count > kInline)
            m_spill.emplace(gc, sizeof(Item) * count);
        m_items = m_spill ? m_spill->as<Item>() : m_inline;
    }
    SmallBuffer(const SmallBuffer&) = delete;
    SmallBuffer& operator=(const SmallBuffer&) = delete;
    Item* data() { return m_items; }

private:
    Item m_inline[kInline];
    std::optional<TXgc::GCAllocaScope> m_spill;
    Item* m_items;
};

// The offsets of one match, sized from the pattern's group count.
class MatchOffsets {
public:
    explicit MatchOffsets(TXgc::GC* gc, const CompiledRegExp* compiled)
        : m_buffer(gc, size_t(compiled != nullptr ? compiled->offsetVectorSize() : 3)) {}
    int32_t* data() { return m_buffer.data(); }
    int32_t start() { return data()[0]; }
    int32_t end() { return data()[1]; }
    bool isEmpty() { return start() == end(); }
    bool groupTookPart(int32_t group) { return data()[2 * group] >= 0; }

private:
    // Three words a pair: the match and up to nine groups inline.
    SmallBuffer<int32_t, 30> m_buffer;
};

// Text built from ranges of strings and single units; its length is
// checked against the most a string may hold before every append. It holds
// bytes while everything appended is 8-bit, as a replace over 8-bit text
// mostly is, and widens to UTF-16 at the first wider text.
class TextBuilder {
public:
    // Room for `expected` units up front: a replace's result is mostly about
    // as long as its subject.
    explicit TextBuilder(int32_t expected) { m_bytes.reserve(size_t(expected)); }

    void appendRange(const String* text, int32_t from, int32_t to) {
        if (to <= from)
            return;
        reserve(to - from);
        if (text->is8Bit()) {
            const uint8_t* units = text->latin1Units();
            if (m_wide) {
                const size_t at = m_units.size();
                m_units.resize(at + size_t(to - from));
                std::copy(units + from, units + to, m_units.data() + at);
            } else {
                m_bytes.append(reinterpret_cast<const char*>(units) + from, size_t(to - from));
            }
            return;
        }
        widen();
        m_units.append(text->utf16Units() + from, size_t(to - from));
    }
    void append(const String* text) {
        if (text != nullptr)
            appendRange(text, 0, text->length());
    }
    void appendUnit(char16_t unit) {
        reserve(1);
        if (!m_wide && unit <= 0xFF) {
            m_bytes.push_back(char(unit));
            return;
        }
        widen();
        m_units.push_back(unit);
    }
    String* make(AvmCore* core) const {
        if (!m_wide)
            return core->makeStringLatin1(m_bytes.data(), int32_t(m_bytes.size()));
        return core->newStringUTF16(m_units.data(), int32_t(m_units.size()));
    }

private:
    int64_t size() const { return int64_t(m_wide ? m_units.size() : m_bytes.size()); }
    // The abort of a result too long for a string.
    void reserve(int64_t more) {
        if (size() + more > String::kMaxLength) [[unlikely]]
            String::checkedLength(size() + more);
    }
    void widen() {
        if (m_wide)
            return;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m_bytes.data());
        m_units.reserve(m_bytes.capacity());
        m_units.assign(bytes, bytes + m_bytes.size());
        m_bytes = std::string();
        m_wide = true;
    }

    bool m_wide = false;
    std::string m_bytes;  // Latin-1 units while !m_wide
    std::u16string m_units;
};

bool isDigitUnit(char16_t unit) {
    return unit >= '0' && unit <= '9';
}

}  // namespace

RegExpClass* RegExpObject::regExpClass() const {
    return static_cast<RegExpClass*>(toplevel()->builtinClass(kBuiltinClassRegExp));
}

bool RegExpObject::matchAt(RegExpClass* regExps, const Utf8IndexMap& subject, int32_t start, int32_t* offsets) {
    regExps->work().matcherCalls++;
    const CompiledRegExp::Outcome outcome = m_compiled->match(core(), subject, start, offsets);
    if (outcome == CompiledRegExp::Outcome::kStackExhausted)
        toplevel()->throwError(kErrorStackOverflow);
    return outcome == CompiledRegExp::Outcome::kMatched;
}

ArrayObject* RegExpObject::matchArray(Toplevel* toplevel, RegExpClass* regExps, String* subject,
                                      const Utf8IndexMap& map, const int32_t* offsets, int32_t matchStart,
                                      int32_t matchEnd) {
    AvmCore* core = toplevel->core();
    const SharedStrings* shared = core->sharedStrings();
    const int32_t groups = m_compiled->captureCount();
    auto groupText = [&](int32_t group) -> String* {
        if (group == 0)
            return subject->substring(shared, matchStart, matchEnd);
        return subject->substring(shared, map.toIndex(offsets[2 * group]), map.toIndex(offsets[2 * group + 1]));
    };
    // The elements first, so that the array is made holding them: every one
    // is stored, a group that did not take part is undefined, never a hole.
    SmallBuffer<TaggedValue, 4> elementBuffer(core->gc(), size_t(groups) + 1);
    TaggedValue* elements = elementBuffer.data();
    for (int32_t group = 0; group <= groups; ++group)
        elements[group] = offsets[2 * group] >= 0 ? stringValue(groupText(group)) : kUndefinedValue;
    // A plain Array has no fixed property of these names: they are dynamic
    // properties. Both are interned names, neither an index nor "length":
    // the array is made with its table holding them (8 slots, as the two
    // would grow it), put in as an object literal's pairs are, last pair
    // first ("index" before "input", as two stores would place them).
    const TaggedValue names[] = {stringValue(core->constant(kStrInput)), stringValue(subject),
                                 stringValue(core->constant(kStrIndex)), core->intToValue(matchStart)};
    ArrayObject* array = regExps->arrayClass()->newArrayWithNames(elements, uint32_t(groups) + 1, names, 2);
    if (m_hasNamedGroups) {
        const TaggedValue arrayValue = array->toValue();
        // A group may not take the place of the array's own properties. Its
        // text is its element's (the empty string where it took no part):
        // nothing past the elements reads the subject's form.
        m_compiled->forEachName([&](int32_t group, const char* name) {
            String* key = core->internStringUTF8(name);
            if (key->equalsLatin1("length") || key->equalsLatin1("index") || key->equalsLatin1("input"))
                return;
            const TaggedValue text = group <= groups && elements[group] != kUndefinedValue
                                         ? elements[group]
                                         : stringValue(core->emptyString());
            toplevel->setPublicProperty(arrayValue, key, text);
        });
    }
    return array;
}

TaggedValue RegExpObject::exec(String* subject) {
    Toplevel* toplevel = this->toplevel();
    RegExpClass* regExps = regExpClass();
    AvmCore* core = toplevel->core();
    if (subject == nullptr)
        subject = core->internCString("null");
    // No script code runs from here to the array's last element: the
    // borrowed form outlives its use.
    const Utf8IndexMap& map = regExps->subjectMap(subject);
    MatchOffsets offsets(core->gc(), m_compiled);
    int32_t start = 0;
    if (m_global) {
        if (m_lastIndex < 0 || m_lastIndex > map.unitLength()) {
            m_lastIndex = 0;
            return kNullObjectValue;
        }
        // A lastIndex inside a surrogate pair starts after the pair: no
        // match starts before lastIndex, so a loop that steps lastIndex
        // past empty matches moves on.
        start = map.toByteOffset(m_lastIndex);
        if (map.isInsidePair(m_lastIndex))
            start = map.nextSequence(start);
    }
    if (!matchAt(regExps, map, start, offsets.data())) {
        if (m_global)
            m_lastIndex = 0;
        return kNullObjectValue;
    }
    // Each end of the match converted once, in the order the map is
    // fastest at.
    const int32_t matchStart = map.toIndex(offsets.start());
    const int32_t matchEnd = map.toIndex(offsets.end());
    if (m_global)
        m_lastIndex = matchEnd;
    return matchArray(toplevel, regExps, subject, map, offsets.data(), matchStart, matchEnd)->toValue();
}

int32_t RegExpObject::search(String* subject) {
    RegExpClass* regExps = regExpClass();
    const Utf8IndexMap& map = regExps->subjectMap(subject);
    MatchOffsets offsets(core()->gc(), m_compiled);
    return matchAt(regExps, map, 0, offsets.data()) ? map.toIndex(offsets.start()) : -1;
}

TaggedValue RegExpObject::match(String* subject) {
    if (!m_global)
        return exec(subject);
    RegExpClass* regExps = regExpClass();
    // Storing into a new array runs no script code: the form stays valid.
    const Utf8IndexMap& map = regExps->subjectMap(subject);
    MatchOffsets offsets(core()->gc(), m_compiled);
    const SharedStrings* shared = core()->sharedStrings();
    ArrayObject* result = ArrayClass::ofToplevel(toplevel())->newArray();
    const int32_t remembered = m_lastIndex;
    m_lastIndex = 0;
    uint32_t count = 0;
    for (;;) {
        const int32_t from = m_lastIndex;
        const bool matched = matchAt(regExps, map, map.toByteOffset(from), offsets.data());
        m_lastIndex = matched ? map.toIndex(offsets.end()) : 0;
        // An empty match does not move lastIndex: it ends the loop.
        if (!matched || m_lastIndex == from)
            break;
        result->setIndexedProperty(
            count++, stringValue(subject->substring(shared, map.toIndex(offsets.start()), m_lastIndex)));
    }
    if (m_lastIndex == remembered)
        m_lastIndex = remembered + 1;
    return result->toValue();
}

// The loop of replace and replaceWithFunction: the text between matches is
// copied, and expand(out, map, offsets) appends what stands for each match.
// Offsets become indexes in the order they come, as the map is fastest
// moving forward.
// After an empty match of a global expression the next character is copied
// and the search goes on past it, up to one past the end.
template <class Expand>
String* RegExpObject::replaceMatches(String* subject, Expand&& expand) {
    RegExpClass* regExps = regExpClass();
    // Held: the function of replaceWithFunction is script code, which may
    // match other strings through the class.
    const std::shared_ptr<const Utf8IndexMap> held = regExps->heldSubjectMap(subject);
    const Utf8IndexMap& map = *held;
    MatchOffsets offsets(core()->gc(), m_compiled);
    TextBuilder out(subject->length());
    int32_t pos = 0;
    while (pos <= map.byteLength() && matchAt(regExps, map, pos, offsets.data())) {
        const int32_t from = map.toIndex(pos);
        out.appendRange(subject, from, map.toIndex(offsets.start()));
        expand(out, map, offsets.data());
        pos = offsets.end();
        if (offsets.isEmpty() && m_global) {
            pos = map.nextSequence(pos);
            const int32_t end = map.toIndex(offsets.end());
            out.appendRange(subject, end, map.toIndex(pos));
        }
        if (!m_global)
            break;
    }
    out.appendRange(subject, map.toIndex(pos), pos > map.byteLength() ? 0 : subject->length());
    return out.make(core());
}

namespace {

// A replacement text read once for every match it stands for: literal
// ranges of the text, and the parts of the match that $&, $`, $' and $n
// name.
class ReplacementTemplate {
public:
    ReplacementTemplate(const String* replacement, int32_t groups) {
        // $$, $&, $`, $', $n and $nn; any other '$' stands for itself.
        const int32_t length = replacement->length();
        for (int32_t i = 0; i < length; ++i) {
            const char16_t unit = replacement->charAt(i);
            const char16_t next = i + 1 < length ? replacement->charAt(i + 1) : 0;
            if (unit != '$' || i + 1 >= length) {
                literal(i);
            } else if (next == '$') {
                literal(++i);
            } else if (next == '&') {
                m_parts.push_back({Kind::kMatch, 0, 0});
                ++i;
            } else if (next == '`') {
                m_parts.push_back({Kind::kBefore, 0, 0});
                ++i;
            } else if (next == '\'') {
                m_parts.push_back({Kind::kAfter, 0, 0});
                ++i;
            } else if (isDigitUnit(next)) {
                int32_t number = next - '0';
                if (i + 2 < length && isDigitUnit(replacement->charAt(i + 2))) {
                    const int32_t twoDigits = number * 10 + (replacement->charAt(i + 2) - '0');
                    if (twoDigits <= groups)
                        number = twoDigits;
                }
                if (number < 1 || number > groups) {
                    literal(i);
                    continue;
                }
                m_parts.push_back({Kind::kGroup, number, 0});
                i += number >= 10 ? 2 : 1;
            } else {
                literal(i);
            }
        }
        for (Part& part : m_parts) {
            if (part.kind == Kind::kLiteral && part.to - part.from == 1)
                part = {Kind::kUnit, int32_t(replacement->charAt(part.from)), 0};
        }
    }

    // What stands for the match of `offsets` in `subject`.
    void expand(TextBuilder& out, const String* replacement, String* subject, const Utf8IndexMap& map,
                const int32_t* offsets) const {
        for (const Part& part : m_parts) {
            switch (part.kind) {
                case Kind::kUnit:
                    out.appendUnit(char16_t(part.from));
                    break;
                case Kind::kLiteral:
                    out.appendRange(replacement, part.from, part.to);
                    break;
                case Kind::kMatch:
                    appendBetween(out, subject, map, offsets[0], offsets[1]);
                    break;
                case Kind::kBefore:
                    out.appendRange(subject, 0, map.toIndex(offsets[0]));
                    break;
                case Kind::kAfter:
                    out.appendRange(subject, map.toIndex(offsets[1]), subject->length());
                    break;
                case Kind::kGroup:
                    if (offsets[2 * part.from] >= 0)
                        appendBetween(out, subject, map, offsets[2 * part.from], offsets[2 * part.from + 1]);
                    break;
            }
        }
    }

private:
    enum class Kind : uint8_t { kUnit, kLiteral, kMatch, kBefore, kAfter, kGroup };
    // A literal's range of the replacement [from, to); a group's number, or
    // a literal unit, in `from`.
    struct Part {
        Kind kind;
        int32_t from, to;
    };

    // Unit `at` of the replacement stands for itself: it extends the
    // literal range it follows.
    void literal(int32_t at) {
        if (!m_parts.empty() && m_parts.back().kind == Kind::kLiteral && m_parts.back().to == at) {
            m_parts.back().to = at + 1;
            return;
        }
        m_parts.push_back({Kind::kLiteral, at, at + 1});
    }

    // The text between two byte offsets, converted in the order they come:
    // the index map is fastest moving forward.
    static void appendBetween(TextBuilder& out, String* subject, const Utf8IndexMap& map, int32_t from,
                              int32_t to) {
        const int32_t start = map.toIndex(from);
        out.appendRange(subject, start, map.toIndex(to));
    }

    std::vector<Part> m_parts;
};

}  // namespace

String* RegExpObject::replace(String* subject, String* replacement) {
    const ReplacementTemplate expansion(replacement, m_compiled->captureCount());
    return replaceMatches(subject, [&](TextBuilder& out, const Utf8IndexMap& map, const int32_t* offsets) {
        expansion.expand(out, replacement, subject, map, offsets);
    });
}

String* RegExpObject::replaceWithFunction(String* subject, TaggedValue function) {
    AvmCore* core = this->core();
    Toplevel* toplevel = this->toplevel();
    const SharedStrings* shared = core->sharedStrings();
    const int32_t groups = m_compiled->captureCount();
    // this, the match, each group, the index and the subject.
    TXgc::GCAllocaScope argumentScope(core->gc(), sizeof(TaggedValue) * (size_t(groups) + 4));
    TaggedValue* argv = argumentScope.as<TaggedValue>();
    return replaceMatches(subject, [&](TextBuilder& out, const Utf8IndexMap& map, const int32_t* offsets) {
        argv[0] = kUndefinedValue;
        for (int32_t group = 0; group <= groups; ++group) {
            String* text = offsets[2 * group] >= 0
                               ? subject->substring(shared, map.toIndex(offsets[2 * group]),
                                                    map.toIndex(offsets[2 * group + 1]))
                               : core->emptyString();
            argv[1 + group] = stringValue(text);
        }
        argv[groups + 2] = core->intToValue(map.toIndex(offsets[0]));
        argv[groups + 3] = stringValue(subject);
        out.append(core->valueToString(toplevel->callValue(function, uint32_t(groups) + 3, argv)));
    });
}

ArrayObject* RegExpObject::split(String* subject, uint32_t limit) {
    RegExpClass* regExps = regExpClass();
    // Storing into a new array runs no script code: the form stays valid.
    const Utf8IndexMap& map = regExps->subjectMap(subject);
    MatchOffsets offsets(core()->gc(), m_compiled);
    const SharedStrings* shared = core()->sharedStrings();
    const int32_t groups = m_compiled->captureCount();
    ArrayObject* pieces = ArrayClass::ofToplevel(toplevel())->newArray();
    uint32_t count = 0;
    // Stores the next element; false once the array holds `limit` of them,
    // the groups of a match counting as elements too.
    auto store = [&](TaggedValue element) {
        pieces->setIndexedProperty(count++, element);
        return count < limit;
    };
    auto textBetween = [&](int32_t from, int32_t to) {
        return stringValue(subject->substring(shared, map.toIndex(from), map.toIndex(to)));
    };
    int32_t pos = 0;
    // Whether the last piece ended at an empty match that the empty pattern
    // took one character past: then the end of the text leaves no piece.
    bool steppedPastEnd = false;
    bool matched = matchAt(regExps, map, 0, offsets.data());
    while (matched) {
        int32_t start = offsets.start();
        int32_t end = offsets.end();
        if (offsets.isEmpty()) {
            if (m_source->length() != 0)
                break;
            start = end = map.nextSequence(pos);
        }
        if (end > map.byteLength())
            break;
        steppedPastEnd = offsets.isEmpty();
        if (!store(textBetween(pos, start)))
            return pieces;
        for (int32_t group = 1; group <= groups; ++group) {
            const int32_t* pair = offsets.data() + 2 * group;
            if (!store(offsets.groupTookPart(group) ? textBetween(pair[0], pair[1]) : kUndefinedValue))
                return pieces;
        }
        pos = end;
        matched = matchAt(regExps, map, pos, offsets.data());
    }
    const bool nothingLeft = steppedPastEnd && pos == map.byteLength();
    if (pos <= map.byteLength() && !nothingLeft)
        store(textBetween(pos, map.byteLength()));
    return pieces;
}

}  // namespace Nerith
