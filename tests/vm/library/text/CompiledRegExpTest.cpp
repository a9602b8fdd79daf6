// The PCRE boundary: options, groups beyond any fixed vector, patterns PCRE
// refuses, and the limits that end runaway matches on the native stack
// without crossing PCRE's frames.
#include <string>
#include <vector>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/library/text/CompiledRegExp.h"
#include "vm/library/text/Utf8IndexMap.h"

namespace Nerith::testing {
namespace {

class CompiledRegExpTest : public CoreTest {};

using Outcome = CompiledRegExp::Outcome;

CompiledRegExp* compiled(AvmCore& core, const std::string& source, int32_t options = 0) {
    Outcome outcome;
    CompiledRegExp* pattern = CompiledRegExp::compile(&core, core.newStringUTF8(source.c_str()), options, outcome);
    EXPECT_EQ(outcome, Outcome::kNoMatch) << source;
    return pattern;
}

TEST_F(CompiledRegExpTest, MatchesWithOptionsAndEveryGroup) {
    run([](AvmCore& core) {
        std::string forty;
        for (int i = 0; i < 40; ++i)
            forty += "(.)";
        CompiledRegExp* many = compiled(core, forty + "(x)?");
        ASSERT_EQ(many->captureCount(), 41);
        const Utf8IndexMap subject(latin1(core, std::string(40, 'q').c_str()));
        std::vector<int32_t> offsets(size_t(many->offsetVectorSize()), 7);
        ASSERT_EQ(many->match(&core, subject, 0, offsets.data()), Outcome::kMatched);
        EXPECT_EQ(offsets[2 * 40], 39);
        EXPECT_EQ(offsets[2 * 41], -1) << "a group that did not take part";

        CompiledRegExp* caseless = compiled(core, "A.B", CompiledRegExp::kCaseless | CompiledRegExp::kDotAll);
        const Utf8IndexMap text(latin1(core, "xa\nb"));
        int32_t pair[3];
        ASSERT_EQ(caseless->match(&core, text, 0, pair), Outcome::kMatched);
        EXPECT_EQ(pair[0], 1);
        EXPECT_EQ(caseless->match(&core, text, 2, pair), Outcome::kNoMatch);
        EXPECT_EQ(caseless->match(&core, text, 5, pair), Outcome::kNoMatch) << "a start beyond the end";
    });
}

TEST_F(CompiledRegExpTest, ARefusedPatternNeverMatches) {
    run([](AvmCore& core) {
        CompiledRegExp* broken = compiled(core, "a(");
        EXPECT_FALSE(broken->isValid());
        int32_t pair[3];
        EXPECT_EQ(broken->match(&core, Utf8IndexMap(latin1(core, "a(")), 0, pair), Outcome::kNoMatch);
    });
}

TEST_F(CompiledRegExpTest, RunawayMatchesStopAtTheirLimits) {
    run([](AvmCore& core) {
        int32_t offsets[6];
        // Backtracking that would take minutes stops at the match limit.
        CompiledRegExp* catastrophic = compiled(core, "(a+)+$");
        const Utf8IndexMap as(latin1(core, (std::string(30, 'a') + "!").c_str()));
        EXPECT_EQ(catastrophic->match(&core, as, 0, offsets), Outcome::kNoMatch);

        // Recursion bounded by the stack above the core's limit.
        CompiledRegExp* deep = compiled(core, "(a|b)*c");
        std::string ab;
        for (int i = 0; i < 20000; ++i)
            ab += "ab";
        const Utf8IndexMap subject(latin1(core, ab.c_str()));
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        core.setStackBoundary(here - 256 * 1024);
        EXPECT_EQ(deep->match(&core, subject, 0, offsets), Outcome::kStackExhausted);
        core.setStackBoundary(here - 8);
        EXPECT_EQ(deep->match(&core, Utf8IndexMap(latin1(core, "abc")), 0, offsets), Outcome::kStackExhausted)
            << "no stack left at all";
        core.setStackBoundary(0);
        EXPECT_EQ(deep->match(&core, Utf8IndexMap(latin1(core, "abc")), 0, offsets), Outcome::kMatched);
    });
}

// \d+, \s+, \w+ and their negations are matched as runs of their class
// without PCRE's matcher; the same classes written as \d{1,} and so on go
// through the matcher, from every start, on text of every kind: each ASCII
// unit, spaces and digits beyond ASCII, a pair, a lone surrogate. The
// first digit, which a scan finds eight bytes a step, is checked against
// one found byte by byte.
TEST_F(CompiledRegExpTest, AClassRunMatchesWhatTheMatcherFinds) {
    run([](AvmCore& core) {
        std::u16string ascii;
        for (char16_t unit = 0; unit < 0x80; ++unit)
            ascii += unit;
        std::u16string sparseDigits;
        for (int32_t i = 0; i < 90; ++i)
            sparseDigits += i % 13 == 5  ? char16_t('0' + i % 10)
                            : i % 7 == 3 ? u'\u00e9'
                                         : char16_t('a' + i % 26);
        const std::u16string subjects[] = {
            ascii,
            sparseDigits,
            u"ab_9 \t\n\v\f\rx",
            u"caf\u00e9 \u00a0\u0085 12\u0660\u2028x\u3000y",
            u"\U0001F600a\U0001F600 1\U0001F6002",
            u"a\xD800" u"b\xDC00 \xDC00\xD800 9",
            u"",
        };
        const int32_t flagSets[] = {0, CompiledRegExp::kCaseless | CompiledRegExp::kMultiline |
                                           CompiledRegExp::kDotAll | CompiledRegExp::kExtended};
        for (const char letter : std::string("dswDSW")) {
            for (const int32_t flags : flagSets) {
                CompiledRegExp* run = compiled(core, std::string("\\") + letter + "+", flags);
                CompiledRegExp* matcher = compiled(core, std::string("\\") + letter + "{1,}", flags);
                ASSERT_TRUE(run->matchesClassRuns()) << letter;
                ASSERT_FALSE(matcher->matchesClassRuns()) << letter;
                for (const std::u16string& units : subjects) {
                    const Utf8IndexMap subject(core.newStringUTF16(units.data(), int32_t(units.size())));
                    for (int32_t index = 0; index <= subject.unitLength(); ++index) {
                        const int32_t start = subject.toByteOffset(index);
                        int32_t found[3] = {-7, -7, -7};
                        int32_t expected[3] = {-7, -7, -7};
                        const Outcome outcome = run->match(&core, subject, start, found);
                        ASSERT_EQ(outcome, matcher->match(&core, subject, start, expected))
                            << letter << " from " << start;
                        if (outcome == Outcome::kMatched) {
                            EXPECT_EQ(found[0], expected[0]) << letter << " from " << start;
                            EXPECT_EQ(found[1], expected[1]) << letter << " from " << start;
                        }
                        if (letter == 'd') {
                            int32_t digit = start;
                            while (digit < subject.byteLength() &&
                                   (subject.bytes()[digit] < '0' || subject.bytes()[digit] > '9'))
                                ++digit;
                            EXPECT_EQ(outcome == Outcome::kMatched ? found[0] : subject.byteLength(), digit)
                                << "from " << start;
                        }
                    }
                }
            }
        }
        for (const char* other : {"\\w*", "\\w+?", "\\w+x", "[\\w]+", "\\h+"})
            EXPECT_FALSE(compiled(core, other)->matchesClassRuns()) << other;
    });
}

TEST_F(CompiledRegExpTest, ACompileThatRunsOutOfStackSaysSo) {
    run([](AvmCore& core) {
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        core.setStackBoundary(here - 8);
        Outcome outcome;
        CompiledRegExp::compile(&core, latin1(core, "((a)(b))"), 0, outcome);
        EXPECT_EQ(outcome, Outcome::kStackExhausted);
        core.setStackBoundary(0);
    });
}

}  // namespace
}  // namespace Nerith::testing
