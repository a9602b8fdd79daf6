// CompiledRegExp: one pattern compiled by PCRE, shared by the regular
// expressions made from the same source and options; and ByteRegExp, the
// same engine over bytes (no UTF-8 mode) for the player's own text
// processing. The two are the only places that call PCRE, under the same
// step and stack limits.
//
// PCRE's frames are C frames: nothing is thrown through them. Compiling and
// matching report what went wrong as a result, and the caller raises the
// script error once PCRE has returned.
//
// PCRE recurses on the machine stack, while compiling (where it asks a stack
// guard) and while matching (where only its recursion limit stops it). Both
// are bounded by the native stack that remains above the floor the caller
// gives: the core's stack limit, or the thread's own stack end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "memory/GCObject.h"

struct real_pcre;
struct pcre_extra;

namespace TXgc {
class GC;
}

namespace Nerith {

class AvmCore;
class String;
class Utf8IndexMap;

class CompiledRegExp final : public TXgc::GCObject {
public:
    // PCRE's compile options of the flags.
    static constexpr int32_t kUtf8 = 0x800;
    static constexpr int32_t kCaseless = 0x1;
    static constexpr int32_t kMultiline = 0x2;
    static constexpr int32_t kDotAll = 0x4;
    static constexpr int32_t kExtended = 0x8;

    enum class Outcome {
        kMatched,
        kNoMatch,
        // The native stack ran out (the compile's stack guard, the match's
        // recursion limit): the caller raises the stack-overflow error.
        kStackExhausted,
    };

    // The pattern of `source` with `options`; a pattern PCRE refuses gives
    // an object that never matches. kStackExhausted comes back in `outcome`
    // when the compile ran out of stack.
    static CompiledRegExp* compile(AvmCore* core, String* source, int32_t options, Outcome& outcome);

    bool isValid() const { return m_code != nullptr; }
    int32_t captureCount() const { return m_captureCount; }
    // Pairs of byte offsets, one for the whole match and one per group;
    // -1 for a group that did not take part.
    int32_t offsetVectorSize() const { return (m_captureCount + 1) * 3; }

    // Matches `subject` from byte `start` (a sequence boundary) into
    // `offsets`, which holds offsetVectorSize() ints. A match that hits the
    // match limit counts as none. The whole match lies between `start` and
    // its end, both sequence boundaries, whatever PCRE reported.
    Outcome match(AvmCore* core, const Utf8IndexMap& subject, int32_t start, int32_t* offsets) const;
    // Whether matches are found without PCRE's matcher: the pattern is one
    // class (\d, \s, \w or a negation) repeated greedily, as in \d+, whose
    // match is the first run of the class's characters. Tests hold such
    // matches to those of the same class written another way.
    bool matchesClassRuns() const { return m_classRun != nullptr; }

    // Each named group: visit(groupNumber, nameBytes) in PCRE's table order.
    template <class Visit>
    void forEachName(Visit&& visit) const {
        int32_t count = 0;
        int32_t entrySize = 0;
        const unsigned char* table = nullptr;
        if (!nameTable(count, entrySize, table))
            return;
        for (int32_t i = 0; i < count; ++i) {
            const unsigned char* entry = table + size_t(i) * size_t(entrySize);
            visit(int32_t(entry[0]) << 8 | entry[1], reinterpret_cast<const char*>(entry + 2));
        }
    }

    // The work PCRE may do for one match before it gives up: enough for
    // any reasonable pattern, small enough that a pattern that backtracks
    // without end stops within a fraction of a second.
    static constexpr unsigned long kMatchLimit = 2000000;

    // Bytes from `low` to `high`, both included.
    struct ByteRange {
        uint8_t low;
        uint8_t high;
    };

    ~CompiledRegExp() override;

private:
    // `pattern` is the UTF-8 text `code` was compiled from.
    CompiledRegExp(real_pcre* code, const std::string& pattern);
    // The run of m_classRun's bytes from `from`, the first start byte at or
    // after the search's start.
    Outcome matchClassRun(const Utf8IndexMap& subject, int32_t from, int32_t* offsets) const;
    bool nameTable(int32_t& count, int32_t& entrySize, const unsigned char*& table) const;

    real_pcre* const m_code;
    // PCRE's study of the pattern; null when it found nothing to use.
    pcre_extra* const m_study;
    // Where the matcher would skip every byte a match cannot start with
    // before its first attempt, those it may start with: the search starts
    // at the first of them, found by a faster scan than PCRE's. Null where
    // the matcher would not skip, or where starting later than asked could
    // change the answer.
    std::unique_ptr<const std::array<bool, 256>> m_startBytes;
    // The start bytes when they are one range of ASCII bytes (a digit, a
    // lower-case letter), which a scan finds eight bytes a step.
    std::optional<ByteRange> m_startRange;
    // For a pattern that is one class repeated greedily (\d+ and the like),
    // the bytes of the class's characters: a match runs from the first start
    // byte over every byte of this table. Calling PCRE's matcher costs more
    // than finding such a run, for each of the many short matches a loop
    // over a text makes. Null for every other pattern.
    std::unique_ptr<const std::array<bool, 256>> m_classRun;
    int32_t m_captureCount = 0;
};

// A pattern over byte strings, owned by its caller (not collected). Compiled
// without UTF-8 mode: subjects are bytes, not text.
class ByteRegExp {
public:
    enum class Outcome {
        kMatched,
        kNoMatch,
        // No answer: the match limit or the native stack was reached, or
        // the matcher failed otherwise.
        kError,
    };

    // Null when PCRE refuses the pattern (or the compile ran out of stack).
    static std::unique_ptr<ByteRegExp> compile(const std::string& pattern, int32_t options);
    ~ByteRegExp();
    ByteRegExp(const ByteRegExp&) = delete;
    ByteRegExp& operator=(const ByteRegExp&) = delete;

    // Matches from byte `start` into `offsets` (`offsetCount` ints, PCRE's
    // layout); `pairs` receives the number of pairs set.
    Outcome match(const uint8_t* subject, int32_t length, int32_t start, int32_t* offsets, int32_t offsetCount,
                  int32_t& pairs) const;
    // Group `index` of the last match as bytes; false when it did not take
    // part or is beyond `pairs`.
    static bool group(const uint8_t* subject, const int32_t* offsets, int32_t pairs, int32_t index,
                      std::string& out);

private:
    ByteRegExp(real_pcre* code, pcre_extra* study) : m_code(code), m_study(study) {}
    real_pcre* const m_code;
    pcre_extra* const m_study;
};

}  // namespace Nerith
