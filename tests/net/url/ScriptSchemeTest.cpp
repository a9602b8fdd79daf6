// Script-like schemes, which loads refuse to follow.
#include <gtest/gtest.h>

#include "net/url/ScriptScheme.h"

namespace {

TEST(ScriptSchemeTest, SchemesThatRunCodeAreFound) {
    struct Case {
        const char* url;
        bool script;
    };
    const Case cases[] = {
        {"javascript:alert(1)", true},   {"JavaScript:x", true},   {"jar:JAR:vbscript:x", true},
        {"java script:x", true},         {"script:x", true},       {"cript:x", false},
        {"data:text/html,x", true},      {"fscommand:quit", true}, {"http://host/javascript:x", false},
        {"file:///a/script.swf", false}, {"javascript", false},    {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isScriptScheme(c.url), c.script) << c.url;
    EXPECT_FALSE(isScriptScheme(nullptr));
}

}  // namespace
