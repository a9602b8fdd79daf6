// Regular expressions of the script core library on 1 MiB texts: loops of
// global exec calls (words, digits, e-mail addresses, words with characters
// beyond ASCII) and global replace, run on the natives as script calls
// them. bench/node/regexp-workloads.js runs the same workloads, on the same
// texts, in node; compare the two by hand or through the node script that
// runs every workload file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/CoreLibraryBenchSupport.h"
#include "vm/core/Toplevel.h"
#include "vm/library/text/RegExpClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace {

using namespace Nerith;
using Nerith::bench::HeapMappingCounter;
using Nerith::bench::withCoreLibrary;

constexpr int32_t kTextUnits = 1 << 20;

// The text of the workloads, made as the node script makes it: words,
// numbers and e-mail addresses from one linear congruential generator,
// separated by spaces and, every twelfth, a line end. With `accented`,
// one letter in twenty is a character beyond ASCII (an emoji is two units).
std::u16string workloadText(bool accented) {
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    const char16_t* const accents[] = {u"é", u"ü", u"ß", u"€", u"😀"};
    auto word = [&](std::u16string& out, uint32_t length) {
        for (uint32_t i = 0; i < length; ++i) {
            if (accented && next(20) == 0)
                out += accents[next(5)];
            else
                out += char16_t('a' + next(26));
        }
    };
    std::u16string text;
    for (uint32_t tokens = 1; text.size() < size_t(kTextUnits); ++tokens) {
        const uint32_t kind = next(100);
        if (kind < 80) {
            word(text, 3 + next(7));
        } else if (kind < 92) {
            for (uint32_t digits = 1 + next(6); digits > 0; --digits)
                text += char16_t('0' + next(10));
        } else {
            word(text, 3 + next(7));
            text += u'@';
            word(text, 3 + next(5));
            text += u".com";
        }
        text += tokens % 12 == 0 ? u'\n' : u' ';
    }
    return text;
}

RegExpObject* expression(AvmCore& core, Toplevel* toplevel, const char* source, const char* flags) {
    auto* regExps = static_cast<RegExpClass*>(toplevel->builtinClass(kBuiltinClassRegExp));
    return regExps->newRegExp(core.newStringUTF8(source), core.newStringUTF8(flags));
}

String* subjectOf(AvmCore& core, bool accented) {
    const std::u16string text = workloadText(accented);
    return core.newStringUTF16(text.data(), int32_t(text.size()));
}

// while (re.exec(text) != null) count++;
void execLoop(benchmark::State& state, const char* source, bool accented) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) {
        String* subject = subjectOf(core, accented);
        RegExpObject* re = expression(core, toplevel, source, "g");
        int64_t matches = 0;
        HeapMappingCounter maps(state);
        for (auto _ : state) {
            re->set_lastIndex(0);
            matches = 0;
            while (!isNull(re->exec(subject)))
                ++matches;
        }
        state.counters["matches"] = double(matches);
    });
}

// text.replace(re, replacement)
void replaceAll(benchmark::State& state, const char* source, const char* replacement, bool accented) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) {
        String* subject = subjectOf(core, accented);
        RegExpObject* re = expression(core, toplevel, source, "g");
        String* with = core.newStringUTF8(replacement);
        int64_t length = 0;
        HeapMappingCounter maps(state);
        for (auto _ : state)
            length = re->replace(subject, with)->length();
        state.counters["length"] = double(length);
    });
}

void RegExpExecWords(benchmark::State& state) {
    execLoop(state, "\\w+", false);
}
BENCHMARK(RegExpExecWords)->Unit(benchmark::kMillisecond);

void RegExpExecDigits(benchmark::State& state) {
    execLoop(state, "\\d+", false);
}
BENCHMARK(RegExpExecDigits)->Unit(benchmark::kMillisecond);

void RegExpExecEmails(benchmark::State& state) {
    execLoop(state, "[\\w.+-]+@[\\w-]+\\.\\w+", false);
}
BENCHMARK(RegExpExecEmails)->Unit(benchmark::kMillisecond);

void RegExpExecAccentedWords(benchmark::State& state) {
    execLoop(state, "\\S+", true);
}
BENCHMARK(RegExpExecAccentedWords)->Unit(benchmark::kMillisecond);

void RegExpReplaceVowels(benchmark::State& state) {
    replaceAll(state, "[aeiou]+", "_", false);
}
BENCHMARK(RegExpReplaceVowels)->Unit(benchmark::kMillisecond);

void RegExpReplaceNumbers(benchmark::State& state) {
    replaceAll(state, "(\\d+)", "[$1]", false);
}
BENCHMARK(RegExpReplaceNumbers)->Unit(benchmark::kMillisecond);

void RegExpReplaceAccentedWords(benchmark::State& state) {
    replaceAll(state, "\\S+", "<$&>", true);
}
BENCHMARK(RegExpReplaceAccentedWords)->Unit(benchmark::kMillisecond);

}  // namespace
