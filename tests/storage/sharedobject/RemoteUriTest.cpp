// The URI a remote shared object is kept under: the "rtmp" part of what
// content gives, and which URIs may name one.
#include <gtest/gtest.h>

#include <string>

#include "storage/sharedobject/RemoteSharedObjects.h"
#include "storage/sharedobject/SharedObjectPaths.h"

TEST(RemoteUriTest, TheRtmpPartIsExtracted) {
    const struct {
        const char* given;
        const char* used;
    } cases[] = {
        {"rtmp://host/app?token=1", "rtmp://host/app"},
        {"rtmp://host/app", "rtmp://host/app"},
        {"http://proxy/gate?rtmpt://host/app", "rtmpt://host/app"},
        {"rtmp://a/x?go=rtmps://b/y?z", "rtmps://b/y"},
        {"RTMP://Host/App", "RTMP://Host/App"},
        {"rtmpx://host/app", "rtmpx://host/app"},
        {"no scheme here", "no scheme here"},
    };
    for (const auto& c : cases) {
        ZarvoString out;
        extractRtmpUri(c.given, out);
        EXPECT_EQ(std::string(out.text()), c.used) << c.given;
    }
}

TEST(RemoteUriTest, OnlyRtmpUrisWithAValidPathNameAnObject) {
    for (const char* uri : {"rtmp://host/app", "rtmps://host/app/room", "rtmpt://host:1935/a"})
        EXPECT_TRUE(isValidRemoteUri(uri)) << uri;
    for (const char* uri :
         {"http://host/app", "rtmp://host/", "rtmp://host", "rtmp://host/a b", "rtmp://host/a/../b"})
        EXPECT_FALSE(isValidRemoteUri(uri)) << uri;
}
