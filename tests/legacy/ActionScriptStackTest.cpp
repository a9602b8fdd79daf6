#include "legacy/ActionScriptStack.h"

#include <gtest/gtest.h>

#include "tests/legacy/LegacyHostTestSupport.h"

namespace {

using legacy_testing::LegacyHostTest;
using legacy_testing::TestLegacyHost;

class ActionScriptStackTest : public LegacyHostTest {};

TEST_F(ActionScriptStackTest, ReserveDoublesOrTakesWhatIsNeeded) {
    struct Case {
        uint32_t fill;
        uint32_t reserve;
        uint32_t capacity;
    };
    // (items pushed first, reserve(n) after, the capacity that results)
    const Case cases[] = {{0, 1, 128}, {128, 1, 256}, {0, 300, 300}, {5, 2, 128}, {129, 200, 512}};
    withContent(7, [&](TestLegacyHost& host) {
        for (const Case& c : cases) {
            ActionScriptStack stack(host.gc());
            EXPECT_EQ(stack.capacity(), 0u);
            for (uint32_t i = 0; i < c.fill; i++)
                stack.push(ScriptAtom::integer(int32_t(i)));
            stack.reserve(c.reserve);
            EXPECT_EQ(stack.capacity(), c.capacity) << c.fill << " then " << c.reserve;
            for (uint32_t i = c.fill; i-- > 0;)
                EXPECT_EQ(stack.pop(), ScriptAtom::integer(int32_t(i)));
        }
    });
}

TEST_F(ActionScriptStackTest, PopLeavesUndefinedAndAnEmptyStackGivesUndefined) {
    withContent(7, [&](TestLegacyHost& host) {
        ActionScriptStack stack(host.gc());
        EXPECT_TRUE(stack.pop().isUndefined());
        EXPECT_TRUE(stack.peek().isUndefined());
        stack.push(ScriptAtom::null());
        stack.push(ScriptAtom::integer(2));
        EXPECT_EQ(stack.peek(), ScriptAtom::integer(2));
        EXPECT_EQ(stack.pop(), ScriptAtom::integer(2));
        EXPECT_EQ(stack.top(), 1u);
        stack.popTo(0);
        EXPECT_TRUE(stack.isEmpty());
    });
}

TEST_F(ActionScriptStackTest, PushUndefinedGrowsPastTheCapacityAndAnswersTheFirstNewIndex) {
    withContent(7, [&](TestLegacyHost& host) {
        ActionScriptStack stack(host.gc());
        stack.push(ScriptAtom::integer(1));
        stack.push(ScriptAtom::integer(2));
        // A popped cell held a value: it must read undefined when pushed again.
        stack.pop();
        EXPECT_EQ(stack.pushUndefined(200), 1u);
        EXPECT_EQ(stack.top(), 201u);
        EXPECT_GE(stack.capacity(), 201u);
        for (uint32_t i = 1; i < 201; i++)
            EXPECT_TRUE(stack.at(i).isUndefined()) << i;
        EXPECT_EQ(stack.at(0), ScriptAtom::integer(1));
        EXPECT_EQ(stack.pushUndefined(0), 201u);
    });
}

TEST_F(ActionScriptStackTest, ValuesOnTheStackSurviveACollection) {
    withContent(7, [&](TestLegacyHost& host) {
        ActionScriptStack stack(host.gc());
        for (int i = 0; i < 200; i++) {
            ScriptAtom value;
            value.setDouble(&host, i + 0.5);
            stack.push(value);
        }
        // Without the machine stack: only the stack's own root keeps them.
        host.gc()->collect(false);
        for (int i = 200; i-- > 0;)
            EXPECT_EQ(stack.pop().getNumber(), i + 0.5);
    });
}

}  // namespace
