#include "platform/ios/shell/LaunchPaths.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(LaunchContentDirectory, IsTheContentFilesFolderInsideTheApplicationFolder) {
    EXPECT_EQ(launchpaths::contentDirectory("/a", "Game.app/Game.swf"), "/a/Game.app");
    EXPECT_EQ(launchpaths::contentDirectory("/a", "Game.swf"), "/a");
    EXPECT_EQ(launchpaths::contentDirectory("/a/", "Game.swf"), "/a");
    EXPECT_EQ(launchpaths::contentDirectory("/a", "http://example.invalid/x.swf"), "/a/QOR.app/TestApps/URL");
}

TEST(LaunchArguments, SystemEventsInSecondPlaceIsDroppedAndQueuedFilesReplaceTheRest) {
    struct Case {
        Args process;
        Args queued;
        Args expected;
    };
    const Case cases[] = {
        {{"prog", "-RegisterForSystemEvents", "x"}, {}, {"prog", "x"}},
        {{"prog", "x", "-RegisterForSystemEvents"}, {}, {"prog", "x", "-RegisterForSystemEvents"}},
        {{"prog", "-RegisterForSystemEvents"}, {}, {"prog"}},
        {{"prog"}, {}, {"prog"}},
        {{"prog", "a", "b"}, {"/f1", "/f2"}, {"prog", "/f1", "/f2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launchpaths::applicationArguments(c.process, c.queued), c.expected);
}

}  // namespace
