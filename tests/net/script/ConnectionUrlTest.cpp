// The URL forms a NetConnection accepts: short forms completed against the
// content's URL, the relative ones only http: resolves, and the parts a
// complete URL gives the connect command and the transport.
#include <gtest/gtest.h>

#include "net/stream/connection/ConnectionUrl.h"

namespace {

TEST(ConnectionUrlTest, ShortFormsTakeTheContentsHostOrFail) {
    struct Case {
        const char* url;
        const char* base;
        bool local;
        const char* completed;
    };
    const Case cases[] = {
        {"rtmp:/live", "http://h/dir/game.swf", false, "rtmp://h/live"},
        {"rtmp:/live", "file:///dir/game.swf", true, "rtmp://localhost/live"},
        {"rtmp::1936/live", "http://h:8080/dir/game.swf", false, "rtmp://h:1936/live"},
        {"rtmp:live", "http://h/dir/game.swf", false, ""},
        {"rtmp:", "http://h/dir/game.swf", false, ""},
        {"RTMP://h/app", "http://x/game.swf", false, "RTMP://h/app"},
        {"gateway.php", "http://h/dir/game.swf", false, "http://h/dir/gateway.php"},
        {"gateway.php", "file:///dir/game.swf", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(connectionurl::complete(c.url, c.base, c.local), c.completed) << c.url << " from " << c.base;
}

TEST(ConnectionUrlTest, SchemesAndParts) {
    EXPECT_EQ(connectionurl::protocolOf("rtmp://h/a"), connectionurl::kRtmp);
    EXPECT_EQ(connectionurl::protocolOf("RTMPS://h/a"), connectionurl::kRtmps);
    EXPECT_EQ(connectionurl::protocolOf("rtmpt://h/a"), connectionurl::kRtmpt);
    EXPECT_EQ(connectionurl::protocolOf("rtmfp://h/a"), connectionurl::kRtmfp);
    EXPECT_EQ(connectionurl::protocolOf("ftp://h/a"), connectionurl::kRemoting);
    EXPECT_TRUE(connectionurl::isServerlessPeerUrl("RTMFP:"));
    EXPECT_FALSE(connectionurl::isServerlessPeerUrl("rtmfp://h"));
    EXPECT_TRUE(connectionurl::isAsfunctionUrl("ASFunction:f"));
    connectionurl::Parts parts;
    ASSERT_TRUE(connectionurl::split("rtmp://127.0.0.1:1936/app/room", parts));
    EXPECT_EQ(parts.host, "127.0.0.1");
    EXPECT_EQ(parts.port, 1936);
    EXPECT_EQ(parts.app, "app/room");
    ASSERT_TRUE(connectionurl::split("rtmp://[::1]/live", parts));
    EXPECT_EQ(parts.host, "::1");
    EXPECT_EQ(parts.port, -1);
    EXPECT_EQ(parts.app, "live");
    EXPECT_FALSE(connectionurl::split("rtmp:live", parts));
}

}  // namespace
