#include "legacy/ScopeLink.h"

#include <gtest/gtest.h>

#include "legacy/ScriptObjectHandle.h"
#include "tests/legacy/LegacyHostTestSupport.h"

namespace {

using legacy_testing::LegacyHostTest;
using legacy_testing::TestLegacyHost;

class ScopeLinkTest : public LegacyHostTest {};

TEST_F(ScopeLinkTest, ASeventeenthLinkIsRefused) {
    withContent(7, [&](TestLegacyHost& host) {
        ScopeLink* chain = nullptr;
        for (int i = 0; i < 16; i++) {
            ScopeLink* longer = host.newScriptObject(0)->newScopeLink(chain, i, 0);
            ASSERT_NE(longer, chain) << "link " << i + 1;
            chain = longer;
        }
        EXPECT_EQ(chain->length(), 16);
        EXPECT_EQ(host.newScriptObject(0)->newScopeLink(chain, 16, 0), chain);
        EXPECT_EQ(chain->length(), 16);
    });
}

TEST_F(ScopeLinkTest, ALinkCountsItsObjectUnlessToldNotTo) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* counted = host.newScriptObject(0);
        ScriptObject* uncounted = host.newScriptObject(0);
        ScopeLink* inner = counted->newScopeLink(nullptr, 1, 0);
        ScopeLink* outer = uncounted->newScopeLink(inner, 2, 1);
        EXPECT_EQ(counted->refCount(), 1u);
        EXPECT_EQ(uncounted->refCount(), 0u);
        EXPECT_EQ(outer->next(), inner);
        EXPECT_EQ(outer->handle()->object(), uncounted);
        EXPECT_EQ(outer->value1(), 2);
    });
}

}  // namespace
