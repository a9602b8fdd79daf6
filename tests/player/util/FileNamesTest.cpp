// The name part of a path and the file-name check.
#include <gtest/gtest.h>

#include "player/util/FileNames.h"

TEST(FileNames, TheNameFollowsTheLastSlashOrColon) {
    EXPECT_EQ(fileNameOfPath("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(fileNameOfPath("C:/dir:part"), "part") << "a colon after the last slash";
    EXPECT_EQ(fileNameOfPath("volume:file"), "file");
    EXPECT_EQ(fileNameOfPath("bare.txt"), "") << "no separator, no name";
    EXPECT_EQ(fileNameOfPath("dir/"), "");
}

TEST(FileNames, ControlCharactersAndReservedSignsMakeANameInvalid) {
    EXPECT_TRUE(isValidFileName("score 100.sol"));
    EXPECT_TRUE(isValidFileName("caf\xC3\xA9.txt")) << "UTF-8 letters";
    for (const char* name : {"50%.txt", "a\tb", "a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"})
        EXPECT_FALSE(isValidFileName(name)) << name;
}
