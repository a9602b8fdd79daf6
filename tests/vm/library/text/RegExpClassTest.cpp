// Regular expressions made through the core's pattern cache: an expression
// made again from the same pair of strings takes the compiled pattern and
// everything read from the flags and the source from the cache, and pairs
// that differ only in their flags string never share.
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/core/RegExpCache.h"
#include "vm/library/text/RegExpClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace Nerith::testing {
namespace {

class RegExpClassTest : public CoreLibraryTest {};

RegExpClass* regExpClassOf(Toplevel* toplevel) {
    return static_cast<RegExpClass*>(toplevel->builtinClass(kBuiltinClassRegExp));
}

TEST_F(RegExpClassTest, AnExpressionMadeAgainTakesItsPatternAndFlagsFromTheCache) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        RegExpClass* regExps = regExpClassOf(toplevel);
        RegExpCache& cache = core.regExpCache();
        String* withSlashes = core.internCString("/A(?P<w>b)/gi");
        String* noFlags = core.emptyString();
        String* subject = core.internCString("xab");

        for (int round = 0; round < 2; round++) {
            // The flags come from the source; the key is the pair as given.
            RegExpObject* fromSource = regExps->newRegExp(withSlashes, nullptr);
            EXPECT_TRUE(cache.contains(withSlashes, nullptr));
            EXPECT_TRUE(fromSource->get_global()) << round;
            EXPECT_TRUE(fromSource->get_ignoreCase()) << round;
            EXPECT_EQ(fromSource->get_source(), withSlashes);

            // The same source with given (empty) flags is another pattern.
            RegExpObject* plain = regExps->newRegExp(withSlashes, noFlags);
            EXPECT_TRUE(cache.contains(withSlashes, noFlags));
            EXPECT_FALSE(plain->get_global()) << round;
            EXPECT_FALSE(plain->get_ignoreCase()) << round;

            RegExpObject* named = regExps->newRegExp(core.internCString("(?P<w>b)"), noFlags);
            const TaggedValue match = named->exec(subject);
            ASSERT_TRUE(isObjectValue(match) && !isNull(match)) << round;
            EXPECT_EQ(text(core.valueToString(toplevel->getPublicProperty(match, core.internCString("w")))),
                      "b")
                << "named groups, read from the source or the cache, round " << round;
        }
    });
}

// Flags read from the source and a flags string that is the source itself
// are different flags, in whichever order the two are made.
TEST_F(RegExpClassTest, FlagsFromTheSourceAndTheSourceAsFlagsNeverShare) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        RegExpClass* regExps = regExpClassOf(toplevel);
        for (const bool sourceFirst : {true, false}) {
            core.regExpCache().clear();
            // Without flags: none (nothing after the second '/'); as flags:
            // its 'g' and 'x'.
            String* source = core.internCString(sourceFirst ? "/gx/" : "/xg/");
            RegExpObject* fromSource = nullptr;
            RegExpObject* sourceAsFlags = nullptr;
            for (int round = 0; round < 2; round++) {
                if (sourceFirst) {
                    fromSource = regExps->newRegExp(source, nullptr);
                    sourceAsFlags = regExps->newRegExp(source, source);
                } else {
                    sourceAsFlags = regExps->newRegExp(source, source);
                    fromSource = regExps->newRegExp(source, nullptr);
                }
                EXPECT_FALSE(fromSource->get_global()) << sourceFirst << round;
                EXPECT_FALSE(fromSource->get_extended()) << sourceFirst << round;
                EXPECT_TRUE(sourceAsFlags->get_global()) << sourceFirst << round;
                EXPECT_TRUE(sourceAsFlags->get_extended()) << sourceFirst << round;
            }
        }
    });
}

TEST_F(RegExpClassTest, ARefusedPatternFromTheCacheStillNeverMatches) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        RegExpClass* regExps = regExpClassOf(toplevel);
        String* broken = core.internCString("a(");
        for (int round = 0; round < 2; round++) {
            RegExpObject* expression = regExps->newRegExp(broken, core.emptyString());
            EXPECT_EQ(expression->exec(broken), kNullObjectValue) << round;
        }
        EXPECT_TRUE(core.regExpCache().contains(broken, core.emptyString()));
    });
}

}  // namespace
}  // namespace Nerith::testing
