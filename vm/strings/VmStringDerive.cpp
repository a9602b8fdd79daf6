// Strings made from other strings: substrings share their master's buffer;
// concatenation writes into the spare room of an owning buffer when the
// string being extended ends exactly where that buffer's used part ends
// (so each buffer has at most one string that can still grow in place);
// case mapping copies only when a unit changes.
#include <algorithm>

#include "memory/GCBase.h"
#include "vm/strings/SharedStrings.h"
#include "vm/strings/UnicodeCase.h"
#include "vm/strings/VmString.h"
#include "vm/strings/VmStringUnits.h"

namespace Nerith {

using TXgc::GC;
using TXgc::GCBase;

namespace {

// Start positions as substr and slice read them: negative counts from the end.
int32_t fromEnd(int32_t position, int32_t length) {
    if (position < 0)
        return std::max(position + length, 0);
    return std::min(position, length);
}

// Slack for a string made by concatenation: the total is doubled (at least
// 32 units), capped, and kept within the 32-bit size limit.
int32_t appendSlack(int32_t total, String::Width width) {
    constexpr int32_t kMaxSlack = 0x3FFFFF;
    const int32_t slack = total < 32 ? 32 - total : std::min(total, kMaxSlack);
    const int32_t room = (INT32_MAX >> width) - total;
    return std::max(0, std::min(slack, room));
}

}  // namespace

String* String::substring(const SharedStrings* shared, int32_t start, int32_t end) {
    start = std::clamp(start, 0, m_length);
    end = std::clamp(end, 0, m_length);
    if (start == 0 && end == m_length)
        return this;
    GC* gc = GCBase::gcOf(this);
    if (start >= end)
        return emptyString(gc, shared);
    if (end - start == 1) {
        if (String* one = shared != nullptr ? shared->find(1, charAt(start)) : nullptr)
            return one;
    }
    String* master = isDependent() ? getMaster() : this;
    const uintptr_t offset = (isDependent() ? m_buffer : 0) + (uintptr_t(start) << width());
    // The seven-bit flag is this string's, not the master's: text appended in
    // place beyond the master's own length may hold units of 128 and more.
    return createDependent(gc, master, offset, end - start, uint32_t(width()) | (m_flags & kSevenBit));
}

String* String::substr(const SharedStrings* shared, int32_t start, int32_t count) {
    start = fromEnd(start, m_length);
    count = fromEnd(count, m_length);
    return substring(shared, start, int32_t(std::min<int64_t>(int64_t(start) + count, m_length)));
}

String* String::slice(const SharedStrings* shared, int32_t start, int32_t end) {
    start = fromEnd(start, m_length);
    end = fromEnd(end, m_length);
    return substr(shared, start, std::max(end, start) - start);
}

String* String::appendChars(const SharedStrings* shared, const String* source, const void* newUnits,
                            int32_t count, Width unitWidth) {
    if (count <= 0)
        return this;
    GC* gc = GCBase::gcOf(this);
    if (m_length == 0 && count == 1 && shared != nullptr) {
        const uint32_t unit =
            units::visit(newUnits, unitWidth, [](auto* typed) { return uint32_t(typed[0]); });
        if (String* one = shared->find(1, unit))
            return one;
    }
    const int64_t total = int64_t(m_length) + count;
    if (total > INT32_MAX)
        units::abortTooLarge();

    String* master = isDependent() ? getMaster() : this;
    const int32_t end = startInOwner() + m_length;
    if (unitWidth <= width() && master->kind() == kOwning && end == master->usedUnits() &&
        master->charsLeft() >= count) {
        uint8_t* buffer = reinterpret_cast<uint8_t*>(master->m_buffer);
        units::copy(buffer + (size_t(end) << width()), width(), newUnits, unitWidth, size_t(count));
        master->setCharsLeft(master->charsLeft() - count);
        const uintptr_t offset = uintptr_t(startInOwner()) << width();
        return createDependent(gc, master, offset, int32_t(total), uint32_t(width()));
    }

    const Width resultWidth = std::max(width(), unitWidth);
    String* result = createDynamic(gc, nullptr, int32_t(total), resultWidth, false,
                                   appendSlack(int32_t(total), resultWidth));
    uint8_t* target = static_cast<uint8_t*>(result->writableUnits());
    units::copy(target, resultWidth, rawUnits(), width(), size_t(m_length));
    units::copy(target + (size_t(m_length) << resultWidth), resultWidth, newUnits, unitWidth, size_t(count));
    units::keepAlive(source);
    return result;
}

String* String::append(const SharedStrings* shared, String* other) {
    if (other == nullptr || other->m_length == 0)
        return this;
    return appendChars(shared, other, other->rawUnits(), other->m_length, other->width());
}

String* String::concatStrings(const SharedStrings* shared, String* left, String* right) {
    if (left == nullptr || left->m_length == 0)
        return right;
    return left->append(shared, right);
}

String* String::replaceRange(const SharedStrings* shared, int32_t start, int32_t end, String* replacement) {
    start = std::clamp(start, 0, m_length);
    end = std::clamp(end, start, m_length);
    const int32_t tail = m_length - end;
    const int32_t length = checkedLength(int64_t(start) + replacement->m_length + tail);
    if (length <= 1)
        return String::concatStrings(
            shared, substring(shared, 0, start),
            String::concatStrings(shared, replacement, substring(shared, end, m_length)));
    const Width resultWidth = std::max(width(), replacement->width());
    const bool sevenBit = isSevenBit() && replacement->isSevenBit();
    String* result = createDynamic(GCBase::gcOf(this), nullptr, length, resultWidth, sevenBit);
    uint8_t* target = static_cast<uint8_t*>(result->writableUnits());
    const uint8_t* source = static_cast<const uint8_t*>(rawUnits());
    units::copy(target, resultWidth, source, width(), size_t(start));
    target += size_t(start) << resultWidth;
    units::copy(target, resultWidth, replacement->rawUnits(), replacement->width(),
                size_t(replacement->m_length));
    target += size_t(replacement->m_length) << resultWidth;
    units::copy(target, resultWidth, source + (size_t(end) << width()), width(), size_t(tail));
    return result;
}

String* String::caseMap(char16_t (*map)(char16_t)) {
    bool changed = false;
    bool beyondLatin1 = false;
    for (int32_t i = 0; i < m_length; i++) {
        const char16_t unit = charAt(i);
        const char16_t mapped = map(unit);
        changed |= mapped != unit;
        beyondLatin1 |= mapped > 255;
    }
    if (!changed)
        return this;
    const Width resultWidth = is8Bit() && !beyondLatin1 ? kWidth8 : kWidth16;
    String* result = createDynamic(GCBase::gcOf(this), nullptr, m_length, resultWidth, false);
    void* target = result->writableUnits();
    units::visit(this, [&](auto* from) {
        for (int32_t i = 0; i < m_length; i++) {
            const char16_t mapped = map(from[i]);
            if (resultWidth == kWidth8)
                static_cast<uint8_t*>(target)[i] = uint8_t(mapped);
            else
                static_cast<char16_t*>(target)[i] = mapped;
        }
    });
    return result;
}

String* String::toUpperCase() {
    return caseMap(unicodeToUpper);
}

String* String::toLowerCase() {
    return caseMap(unicodeToLower);
}

}  // namespace Nerith
