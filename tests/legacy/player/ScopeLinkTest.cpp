#include "legacy/ScopeLink.h"

#include <gtest/gtest.h>

#include "legacy/ScriptObjectHandle.h"
#include "tests/legacy/LegacyTestSupport.h"

namespace {

using legacy_testing::LegacyTest;

class ScopeLinkTest : public LegacyTest {};

TEST_F(ScopeLinkTest, TheTimelineOfTheFirstClipInScope) {
    withContent(7, [&](CorePlayer& player) {
        ScriptObject* plain = player.newScriptObject(0);
        ScriptAtom clip;
        clip.setMovieClip(player.rootPlayer());
        ScriptObject* clipObject = clip.clipHandle()->object();
        ScopeLink* chain = clipObject->newScopeLink(nullptr, 0, 0);
        chain = plain->newScopeLink(chain, 0, 0);
        EXPECT_EQ(chain->findTimeline(), player.rootPlayer());
        EXPECT_EQ(plain->newScopeLink(nullptr, 0, 0)->findTimeline(), nullptr);
    });
}

}  // namespace
