// The key of a variable named by text alone: the start clip's path, the
// name's steps, the case rule and the limits on components.
#include "player/legacy/VariablePathBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(VariablePathBuilder, StepsFromTheStartClip) {
    struct Case {
        const char* start;
        const char* name;
        bool caseSensitive;
        const char* key;
    };
    const Case cases[] = {
        {"/", "score", true, "_level0/:score"},
        {"/", "/missing:x", true, "_level0/missing:x"},
        {"/a/b", "c/d:x", true, "_level0/a/b/c/d:x"},
        {"/a/b", "../c:x", true, "_level0/a/c:x"},
        {"/a/b", "./_parent/c/x", true, "_level0/a/c:x"},
        {"/a/b", "/c:x", true, "_level0/c:x"},
        {"/a/b", "_root/c:x", true, "_level0/c:x"},
        {"/a/b", "_ROOT/c:x", true, "_level0/a/b/_ROOT/c:x"},
        {"/a/b", "_ROOT/c:X", false, "_level0/c:x"},
        {"_level3/a", "b:x", true, "_level3/a/b:x"},
        {"_level3", "x", true, "_level3:x"},
        {"/a", "_level2/b:x", true, "_level2/b:x"},
        {"/a", "_zarvo7:x", true, "_level7:x"},
        {"/a", "_global:x", true, "_level15999:x"},
        {"/a", "_levelx:y", true, "_level0/a/_levelx:y"},
        {"/a", "b:/c", true, "_level0/a/b::c"},
        {"/", "", true, "_level0/:"},
    };
    for (const Case& c : cases) {
        VariablePathBuilder builder(c.caseSensitive);
        builder.startAt(c.start);
        EXPECT_EQ(builder.follow(c.name), c.key) << c.start << " + " << c.name;
    }
}

TEST(VariablePathBuilder, KeepsAtMost256ComponentsOfAtMost127Characters) {
    std::string name;
    for (int i = 0; i < 300; i++)
        name += "c" + std::to_string(i) + "/";
    name += std::string(200, 'v');
    VariablePathBuilder builder(true);
    builder.startAt("/");
    const std::string key = builder.follow(name);
    // 255 clips and the variable.
    EXPECT_EQ(std::count(key.begin(), key.end(), '/'), 255);
    EXPECT_NE(key.find("/c254:"), std::string::npos);
    EXPECT_EQ(key.substr(key.find(':') + 1), std::string(127, 'v'));
}

}  // namespace
