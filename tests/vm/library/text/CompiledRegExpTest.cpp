// The PCRE boundary: options, groups beyond any fixed vector, patterns PCRE
// refuses, and the limits that end runaway matches on the native stack
// without crossing PCRE's frames.
#include <string>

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
