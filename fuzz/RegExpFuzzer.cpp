// libFuzzer target for regular expressions: a pattern, its flags and a
// subject, through exec (a whole global loop), search, match, replace and
// split. The first input byte chooses the flags (bits 0 to 4: g, i, m, s, x;
// bit 6: no flags argument, so that flags after a second '/' of the source
// count) and how the subject is read (bit 5: as UTF-16 units from byte
// pairs, so that lone surrogates occur; else lenient UTF-8). The pattern is
// the bytes up to the first 0 byte, as lenient UTF-8; the subject the rest.
//
// Errors a script may see (the stack-overflow error of a deep pattern) are
// fine. Findings: a crash, a sanitizer report, a hang (run with
// -timeout=5), and a broken rule: every position lies within the subject,
// exec's index and lastIndex agree with its match, replacing every match by
// itself ("$&") gives the subject back, and split returns at most its limit.
//
// One core over the core library's global environment serves every input
// (CoreLibraryFuzzEnvironment.h).
//
// Some 300 inputs a second: the patterns' runs over the subjects take most of
// an input, and the collection that ends the second run of an input whose
// compiled patterns stay a fifth.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CoreLibraryFuzzEnvironment.h"
#include "memory/GCHeap.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/text/RegExpClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace Nerith {
namespace {

constexpr uint32_t kRegExpHeapPages = 65536;  // 256 MiB
// The stack the matcher may use before the stack check stops it: far less
// than the thread has, so the check, not the guard page, ends deep
// recursion.
constexpr uintptr_t kRegExpStackBudget = 512 * 1024;
// Enough exec calls for any subject a fuzzer makes (one per position and
// one more), so that a loop that stops moving is a finding.
constexpr int32_t kExecCallsPerUnit = 2;

void check(bool rule) {
    if (!rule)
        std::abort();
}

String* subjectOf(AvmCore* core, const uint8_t* data, size_t size, bool wide) {
    if (!wide)
        return core->newStringUTF8(reinterpret_cast<const char*>(data), int32_t(size));
    std::vector<char16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); i++)
        units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    return core->newStringUTF16(units.data(), int32_t(units.size()));
}

String* flagsOf(AvmCore* core, uint8_t choice) {
    char flags[6];
    int count = 0;
    for (int bit = 0; bit < 5; bit++) {
        if ((choice & (1 << bit)) != 0)
            flags[count++] = "gimsx"[bit];
    }
    flags[count] = 0;
    return core->newStringUTF8(flags);
}

// A global exec loop from lastIndex 0: each match lies within the subject,
// at the index it reports, and lastIndex is its end.
void execLoop(Toplevel* toplevel, RegExpObject* re, String* subject) {
    AvmCore* core = toplevel->core();
    re->set_lastIndex(0);
    for (int32_t calls = 0;; calls++) {
        check(calls <= kExecCallsPerUnit * (subject->length() + 1));
        const TaggedValue found = re->exec(subject);
        if (isNull(found))
            return;
        const int32_t index =
            core->valueToInt32(toplevel->getPublicProperty(found, core->constant(kStrIndex)));
        const String* text =
            core->valueToString(toplevel->getPublicProperty(found, core->internCString("0")));
        check(index >= 0 && index + text->length() <= subject->length());
        check(subject->substring(core->sharedStrings(), index, index + text->length())->equals(text));
        if (!re->get_global())
            return;
        check(re->get_lastIndex() == index + text->length());
        // An empty match leaves lastIndex where it was: step past it, as
        // script loops do.
        if (text->length() == 0)
            re->set_lastIndex(re->get_lastIndex() + 1);
    }
}

void exerciseRegExp(const uint8_t* data, size_t size) {
    Toplevel* toplevel = fuzzing::environmentToplevel();
    AvmCore* core = toplevel->core();
    if (size == 0)
        return;
    const uint8_t choice = data[0];
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    size_t patternSize = 0;
    while (patternSize < restSize && rest[patternSize] != 0)
        patternSize++;
    const size_t subjectStart = patternSize < restSize ? patternSize + 1 : restSize;

    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    core->setStackBoundary(here - kRegExpStackBudget);
    tryCatch(
        core, TryFrame::kCatchAll,
        [&] {
            String* source = core->newStringUTF8(reinterpret_cast<const char*>(rest), int32_t(patternSize));
            String* flags = (choice & 0x40) != 0 ? nullptr : flagsOf(core, choice);
            String* subject =
                subjectOf(core, rest + subjectStart, restSize - subjectStart, (choice & 0x20) != 0);
            auto* regExps = static_cast<RegExpClass*>(toplevel->builtinClass(kBuiltinClassRegExp));
            RegExpObject* re = regExps->newRegExp(source, flags);

            execLoop(toplevel, re, subject);
            const int32_t at = re->search(subject);
            check(at >= -1 && at <= subject->length());
            re->match(subject);
            check(re->replace(subject, core->newStringUTF8("$&"))->equals(subject));
            // The text before and after each match, only on short subjects:
            // with a match at every position they make a result of the
            // subject's length squared.
            re->replace(subject, core->newStringUTF8(subject->length() <= 64 ? "<$`|$1$'$$>" : "<$1|$2$$>"));
            const uint32_t limit = 1 + uint32_t(choice >> 7) * 2;
            check(re->split(subject, limit)->getLength() <= limit);
            re->split(subject, 0xFFFFFFFFu);
            return 0;
        },
        [&](Exception*) { return 0; });
    core->setStackBoundary(0);
}

}  // namespace
}  // namespace Nerith

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initCoreLibraryEnvironment(Nerith::kRegExpHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Patterns and subjects are strings, whose lengths are 31-bit.
    if (size > 0x10000000)
        return 0;
    Nerith::fuzzing::runInEnvironment(Nerith::exerciseRegExp, data, size);
    return 0;
}
