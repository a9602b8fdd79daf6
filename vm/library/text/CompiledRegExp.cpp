#include "vm/library/text/CompiledRegExp.h"

#include <pcre.h>
#include <pthread.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/library/text/Utf8IndexMap.h"

namespace Nerith {

namespace {

// Room left below the floor for the frames that raise the error once PCRE
// has given up, and for PCRE's own frames beyond its estimate.
constexpr uintptr_t kStackReserve = 64 * 1024;

uintptr_t stackPosition() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

// The lowest address of this thread's stack. Asking the thread library
// reads the process's memory map, far too slow for every match, and the
// stack of a thread never moves.
uintptr_t threadStackEnd() {
    thread_local const uintptr_t end = [] {
        uintptr_t lowest = 0;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            void* base = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attributes, &base, &size) == 0)
                lowest = reinterpret_cast<uintptr_t>(base);
            pthread_attr_destroy(&attributes);
        }
        return lowest;
    }();
    return end;
}

// The lowest address PCRE may reach: the core's stack limit when it has
// one, else the end of the thread's stack; with the reserve above it.
uintptr_t stackFloor(AvmCore* core) {
    const uintptr_t limit = core->stackLimit();
    return (limit != 0 ? limit : threadStackEnd()) + kStackReserve;
}

// The floor of the compile running on this thread, for the stack guard
// that PCRE calls from its recursive compile steps (an address, not an
// object: nothing for the collector here).
thread_local uintptr_t t_compileFloor = 0;

int compileStackGuard() {
    return stackPosition() < t_compileFloor ? 1 : 0;
}

// PCRE's compile error "parentheses are too deeply nested (stack check)".
constexpr int kCompileErrorStackCheck = 85;

// The stack one recursion of PCRE's matcher takes, as PCRE reports it for
// this build, doubled for safety.
unsigned long matchFrameSize() {
    static const unsigned long size = [] {
        const int reported = pcre_exec(nullptr, nullptr, nullptr, -999, -999, 0, nullptr, 0);
        return reported < 0 ? 2 * static_cast<unsigned long>(-reported) : 2048ul;
    }();
    return size;
}

// What a match of `code` may start with and how long it is at least, so
// that the matcher skips the places where none can start; null when PCRE
// finds nothing of use. No generated code (PCRE's JIT): it costs ten times
// the compile of every pattern, counts the step limit differently from the
// matcher it replaces, and the phone forbids generated code.
pcre_extra* studyOf(real_pcre* code) {
    const char* message = nullptr;
    return code != nullptr ? pcre_study(code, 0, &message) : nullptr;
}

// The bytes a match of `code` may start with, when the matcher skips all
// others before its first attempt: it does so with the study's table of
// start bytes, for a pattern with no known first character that is not
// anchored, not bound to line starts and keeps PCRE's start optimization.
// A UTF-8 continuation byte is never one: the matcher tests only the first
// byte of each character. Null where the matcher would not skip, and for a
// pattern with \G, which holds only at the search's own start (inside a
// lookbehind the table does not see it).
std::unique_ptr<const std::array<bool, 256>> startBytesOf(const real_pcre* code, const pcre_extra* study,
                                                          const std::string& pattern) {
    unsigned long options = 0;
    int firstCharacter = 0;
    const unsigned char* bits = nullptr;
    if (code == nullptr || study == nullptr || pattern.find("\\G") != std::string::npos ||
        pcre_fullinfo(code, study, PCRE_INFO_OPTIONS, &options) != 0 ||
        (options & (PCRE_ANCHORED | PCRE_NO_START_OPTIMIZE)) != 0 ||
        pcre_fullinfo(code, study, PCRE_INFO_FIRSTCHARACTERFLAGS, &firstCharacter) != 0 || firstCharacter != 0 ||
        pcre_fullinfo(code, study, PCRE_INFO_FIRSTTABLE, &bits) != 0 || bits == nullptr)
        return nullptr;
    auto startBytes = std::make_unique<std::array<bool, 256>>();
    for (uint32_t byte = 0; byte < 256; ++byte)
        (*startBytes)[byte] = (bits[byte / 8] & (1u << (byte % 8))) != 0 && (byte & 0xC0) != 0x80;
    return startBytes;
}

// The bytes of a match of `pattern` when it is \d+, \s+, \w+ or one of
// their negations: a class repeated greedily, with nothing after it, so
// that its match is the longest run of the class's characters from the
// first one on. Its ASCII characters are those the study found a match may
// start with. Without Unicode properties no character beyond ASCII belongs
// to \d, \s or \w and every one to their negations, so all the bytes of
// such a character belong to the run or none do; where the study's lead
// bytes say otherwise (tables other than the built-in ones) the pattern
// keeps the matcher. The run ends at a byte outside the class, which starts
// a character: a continuation byte belongs to the run just where its lead
// byte does.
std::unique_ptr<const std::array<bool, 256>> classRunOf(const std::string& pattern,
                                                        const std::array<bool, 256>* startBytes) {
    constexpr std::string_view kClasses = "dswDSW";
    if (startBytes == nullptr || pattern.size() != 3 || pattern[0] != '\\' || pattern[2] != '+' ||
        kClasses.find(pattern[1]) == std::string_view::npos)
        return nullptr;
    const bool beyondAscii = pattern[1] >= 'A' && pattern[1] <= 'Z';
    auto run = std::make_unique<std::array<bool, 256>>(*startBytes);
    for (uint32_t byte = 0x80; byte < 256; ++byte) {
        const bool leads = byte >= 0xC2 && byte <= 0xF4;
        if (leads && (*run)[byte] != beyondAscii)
            return nullptr;
        (*run)[byte] = beyondAscii;
    }
    return run;
}

// The offset of the first byte from `from` on that is one of `startBytes`,
// or the end. Four bytes a step: most of a long subject is bytes no match
// starts with.
int32_t firstStartByte(const std::array<bool, 256>& startBytes, const Utf8IndexMap& subject, int32_t from) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(subject.bytes());
    const unsigned char* at = bytes + from;
    const unsigned char* end = bytes + subject.byteLength();
    for (; end - at >= 4; at += 4) {
        for (int32_t i = 0; i < 4; ++i) {
            if (startBytes[at[i]])
                return int32_t(at + i - bytes);
        }
    }
    while (at < end && !startBytes[*at])
        ++at;
    return int32_t(at - bytes);
}

// The one range of ASCII bytes that `startBytes` holds, when it holds
// nothing else (\d, [a-z]).
std::optional<CompiledRegExp::ByteRange> startRangeOf(const std::array<bool, 256>* startBytes) {
    if (startBytes == nullptr)
        return std::nullopt;
    const auto first = std::find(startBytes->begin(), startBytes->end(), true);
    const auto past = std::find(first, startBytes->end(), false);
    if (first == startBytes->end() || past - startBytes->begin() > 0x80 ||
        std::find(past, startBytes->end(), true) != startBytes->end())
        return std::nullopt;
    return CompiledRegExp::ByteRange{uint8_t(first - startBytes->begin()),
                                     uint8_t(past - startBytes->begin() - 1)};
}

// The offset of the first byte from `from` on within `range`, or the end.
// Eight bytes a step, all tested at once: per byte, bit 7 of the first
// term says it is at most the range's top, of the last at least its
// bottom (its low seven bits, that is), and of the middle that it is
// ASCII. No term carries or borrows into the next byte, so the lowest byte
// found is the first.
int32_t firstByteInRange(CompiledRegExp::ByteRange range, const Utf8IndexMap& subject, int32_t from) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kLowSeven = kOnes * 0x7F;
    constexpr uint64_t kTop = kOnes * 0x80;
    const uint64_t atMostHigh = kOnes * (0x80 + uint64_t(range.high));
    const uint64_t atLeastLow = kOnes * (0x80 - uint64_t(range.low));
    const auto* bytes = reinterpret_cast<const unsigned char*>(subject.bytes());
    const unsigned char* at = bytes + from;
    const unsigned char* end = bytes + subject.byteLength();
    for (; end - at >= 8; at += 8) {
        uint64_t word;
        std::memcpy(&word, at, sizeof word);
        const uint64_t seven = word & kLowSeven;
        const uint64_t found = (atMostHigh - seven) & ~word & (seven + atLeastLow) & kTop;
        if (found != 0) {
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(found)
                                                                       : std::countl_zero(found);
            return int32_t(at - bytes) + bit / 8;
        }
    }
    while (at < end && (*at < range.low || *at > range.high))
        ++at;
    return int32_t(at - bytes);
}

}  // namespace

CompiledRegExp::CompiledRegExp(real_pcre* code, const std::string& pattern)
    : m_code(code),
      m_study(studyOf(code)),
      m_startBytes(startBytesOf(code, m_study, pattern)),
      m_startRange(startRangeOf(m_startBytes.get())),
      m_classRun(classRunOf(pattern, m_startBytes.get())) {
    int count = 0;
    if (m_code != nullptr && pcre_fullinfo(m_code, nullptr, PCRE_INFO_CAPTURECOUNT, &count) == 0)
        m_captureCount = count;
}

CompiledRegExp::~CompiledRegExp() {
    if (m_study != nullptr)
        pcre_free_study(m_study);
    if (m_code != nullptr)
        pcre_free(m_code);
}

CompiledRegExp* CompiledRegExp::compile(AvmCore* core, String* source, int32_t options, Outcome& outcome) {
    outcome = Outcome::kNoMatch;
    // The pattern is text: a lone surrogate in it reads as U+FFFD.
    Utf8IndexMap pattern(source);
    const std::string text(pattern.bytes(), size_t(pattern.byteLength()));
    pcre_stack_guard = compileStackGuard;
    t_compileFloor = stackFloor(core);
    const char* message = nullptr;
    int errorOffset = 0;
    int errorCode = 0;
    real_pcre* code = pcre_compile2(text.c_str(), options | kUtf8 | PCRE_NO_UTF8_CHECK, &errorCode, &message,
                                    &errorOffset, nullptr);
    t_compileFloor = 0;
    if (code == nullptr && errorCode == kCompileErrorStackCheck)
        outcome = Outcome::kStackExhausted;
    return new (core->gc(), TXgc::gcFlagFinalize) CompiledRegExp(code, text);
}

CompiledRegExp::Outcome CompiledRegExp::match(AvmCore* core, const Utf8IndexMap& subject, int32_t start,
                                              int32_t* offsets) const {
    if (m_code == nullptr || start < 0 || start > subject.byteLength())
        return Outcome::kNoMatch;
    const uintptr_t here = stackPosition();
    const uintptr_t floor = stackFloor(core);
    const unsigned long recursion = here > floor ? (here - floor) / matchFrameSize() : 0;
    // A run of a class needs no stack of its own, yet gives up where the
    // matcher would: how deep a script may go does not depend on its
    // patterns.
    if (recursion == 0)
        return Outcome::kStackExhausted;
    // The matcher would step over the same bytes before its first attempt;
    // the ends of the match are still kept within the search from `start`.
    const int32_t from = m_startRange              ? firstByteInRange(*m_startRange, subject, start)
                         : m_startBytes != nullptr ? firstStartByte(*m_startBytes, subject, start)
                                                   : start;
    if (m_classRun != nullptr)
        return matchClassRun(subject, from, offsets);
    pcre_extra limits = m_study != nullptr ? *m_study : pcre_extra{};
    limits.flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    limits.match_limit = kMatchLimit;
    limits.match_limit_recursion = recursion;
    const int result = pcre_exec(m_code, &limits, subject.bytes(), subject.byteLength(), from,
                                 PCRE_NO_UTF8_CHECK, offsets, offsetVectorSize());
    if (result == PCRE_ERROR_RECURSIONLIMIT)
        return Outcome::kStackExhausted;
    if (result < 0)
        return Outcome::kNoMatch;
    // PCRE leaves the pairs beyond the last one set untouched.
    const int32_t pairsSet = result == 0 ? m_captureCount + 1 : result;
    for (int32_t pair = pairsSet; pair <= m_captureCount; ++pair)
        offsets[2 * pair] = offsets[2 * pair + 1] = -1;
    // \K inside a lookaround can put the reported start after the end or
    // before the search's start, and \C can end a match inside a
    // character. The match is kept within [start, its end], both at
    // sequence starts, so that a loop resuming at a match's end starts on a
    // character and never goes back.
    offsets[1] = std::max(subject.boundaryAtOrAfter(offsets[1]), start);
    offsets[0] = std::clamp(subject.boundaryAtOrAfter(offsets[0]), start, offsets[1]);
    return Outcome::kMatched;
}

CompiledRegExp::Outcome CompiledRegExp::matchClassRun(const Utf8IndexMap& subject, int32_t from,
                                                      int32_t* offsets) const {
    const int32_t length = subject.byteLength();
    if (from == length)
        return Outcome::kNoMatch;
    const auto* bytes = reinterpret_cast<const unsigned char*>(subject.bytes());
    int32_t end = from + 1;
    while (end < length && (*m_classRun)[bytes[end]])
        ++end;
    offsets[0] = from;
    offsets[1] = end;
    return Outcome::kMatched;
}

bool CompiledRegExp::nameTable(int32_t& count, int32_t& entrySize, const unsigned char*& table) const {
    int countValue = 0;
    int sizeValue = 0;
    if (m_code == nullptr || pcre_fullinfo(m_code, nullptr, PCRE_INFO_NAMECOUNT, &countValue) != 0 ||
        countValue <= 0 || pcre_fullinfo(m_code, nullptr, PCRE_INFO_NAMEENTRYSIZE, &sizeValue) != 0 ||
        pcre_fullinfo(m_code, nullptr, PCRE_INFO_NAMETABLE, &table) != 0)
        return false;
    count = countValue;
    entrySize = sizeValue;
    return true;
}

std::unique_ptr<ByteRegExp> ByteRegExp::compile(const std::string& pattern, int32_t options) {
    pcre_stack_guard = compileStackGuard;
    t_compileFloor = threadStackEnd() + kStackReserve;
    const char* message = nullptr;
    int errorOffset = 0;
    int errorCode = 0;
    real_pcre* code = pcre_compile2(pattern.c_str(), options, &errorCode, &message, &errorOffset, nullptr);
    t_compileFloor = 0;
    if (code == nullptr)
        return nullptr;
    return std::unique_ptr<ByteRegExp>(new ByteRegExp(code, studyOf(code)));
}

ByteRegExp::~ByteRegExp() {
    if (m_study != nullptr)
        pcre_free_study(m_study);
    pcre_free(m_code);
}

ByteRegExp::Outcome ByteRegExp::match(const uint8_t* subject, int32_t length, int32_t start, int32_t* offsets,
                                      int32_t offsetCount, int32_t& pairs) const {
    pairs = 0;
    if (start < 0 || start > length)
        return Outcome::kNoMatch;
    const uintptr_t here = stackPosition();
    const uintptr_t floor = threadStackEnd() + kStackReserve;
    pcre_extra limits = m_study != nullptr ? *m_study : pcre_extra{};
    limits.flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    limits.match_limit = CompiledRegExp::kMatchLimit;
    limits.match_limit_recursion = here > floor ? (here - floor) / matchFrameSize() : 0;
    if (limits.match_limit_recursion == 0)
        return Outcome::kError;
    const int result = pcre_exec(m_code, &limits, reinterpret_cast<const char*>(subject), length, start, 0,
                                 offsets, offsetCount);
    if (result == PCRE_ERROR_NOMATCH)
        return Outcome::kNoMatch;
    if (result < 0)
        return Outcome::kError;
    pairs = result == 0 ? offsetCount / 3 : result;
    return Outcome::kMatched;
}

bool ByteRegExp::group(const uint8_t* subject, const int32_t* offsets, int32_t pairs, int32_t index,
                       std::string& out) {
    if (index < 0 || index >= pairs || offsets[2 * index] < 0)
        return false;
    out.assign(reinterpret_cast<const char*>(subject) + offsets[2 * index],
               size_t(offsets[2 * index + 1] - offsets[2 * index]));
    return true;
}

}  // namespace Nerith
