// CFHttpRequest's request: the caller's header block over the player's own
// fields, the URL from the target, and a body that holds exactly the
// declared length. And ScopedBusyFlag, which lets one holder at a time in.
#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/http/CFHttpRequest.h"
#include "net/http/ScopedBusyFlag.h"
#include "platform/ios/system/PlatformCriticalSection.h"

namespace {

struct BlockCase {
    const char* block;
    bool built;
    const char* name;   // a field to look at, or null
    const char* value;  // its value, or null for none
};

TEST(CFHttpRequest, TheHeaderBlockSetsFieldsOverThePlayersOwn) {
    const BlockCase cases[] = {
        {"multipart/form-data; boundary=x\r\na: b", true, "Content-Type", "multipart/form-data; boundary=x"},
        {"text/plain\r\na: b", true, "a", "b"},
        {"text/plain\na:b", true, "a", "b"},
        {"text/plain\r\n\r\na:  b", true, "a", " b"},
        {"text/plain\r\nno colon here", true, "no colon here", nullptr},
        {"\r\na: b", true, "Content-Type", nullptr},
        {"text/plain\r\na: ", false, nullptr, nullptr},
        {"text/plain\r\na:", false, nullptr, nullptr},
        {"text/plain\r\n: b", false, nullptr, nullptr},
        {"text/plain\r\nContent-Length: 99", true, "Content-Length", "5"},
        {"text/plain\r\nUser-Agent: mine", true, "User-Agent", "mine"},
        {"text/plain\r\nconnection: keep-alive", true, "Connection", "keep-alive"},
        {nullptr, true, "Connection", "Close"},
        {nullptr, true, "x-zarvo-version", "12,0,0,62"},
        {nullptr, true, "Accept-Types", "text/*"},
        {nullptr, true, "User-Agent", CFHttpRequest::kDefaultUserAgent},
    };
    for (const BlockCase& c : cases) {
        CFHttpRequest request(nullptr);
        request.setTarget("127.0.0.1", 8080, false);
        const std::string shown = c.block != nullptr ? c.block : "(none)";
        ASSERT_EQ(request.prepare("/up", c.block, 5, "POST"), c.built) << shown;
        if (c.name == nullptr)
            continue;
        const std::string* value = request.headerValue(c.name);
        if (c.value == nullptr)
            EXPECT_EQ(value, nullptr) << shown;
        else
            EXPECT_EQ(value != nullptr ? *value : "(none)", c.value) << shown;
    }
}

TEST(CFHttpRequest, TheTargetMakesTheUrlAndTheAgentMustBeAscii) {
    CFHttpRequest request(nullptr);
    request.setTarget("127.0.0.1", 8443, true);
    ASSERT_TRUE(request.prepare("/a?b=1", nullptr, 0, "PUT"));
    EXPECT_EQ(request.url(), "https://127.0.0.1:8443/a?b=1");
    EXPECT_EQ(request.method(), "PUT");
    EXPECT_EQ(*request.headerValue("content-length"), "0");

    request.setUserAgent("");
    EXPECT_FALSE(request.prepare("/", nullptr, 0, "POST"));
    request.setUserAgent("agent\xC3\xA9");
    EXPECT_FALSE(request.prepare("/", nullptr, 0, "POST"));
    request.setUserAgent("agent");
    EXPECT_TRUE(request.prepare("/", nullptr, 0, "POST"));
    request.setTarget("", 80, false);
    EXPECT_FALSE(request.prepare("/", nullptr, 0, "POST")) << "no network location";
}

TEST(CFHttpRequest, TheBodyHoldsExactlyTheDeclaredLength) {
    CFHttpRequest request(nullptr);
    request.setTarget("127.0.0.1", 80, false);
    ASSERT_TRUE(request.prepare("/", nullptr, 5, "POST"));
    const uint8_t first[] = {'a', 'b', 'c'};
    const uint8_t second[] = {'d', 'e', 'f', 'g'};
    EXPECT_TRUE(request.appendBody(first, sizeof first));
    EXPECT_TRUE(request.appendBody(second, sizeof second));
    EXPECT_EQ(request.bodyLength(), 5);
    EXPECT_EQ(std::string(request.body().begin(), request.body().end()), "abcde");
    request.setTarget("127.0.0.1", 80, false);
    EXPECT_EQ(request.bodyLength(), 0);
    EXPECT_TRUE(request.appendBody(first, sizeof first)) << "no body: ignored";
    EXPECT_EQ(request.bodyLength(), 0);
}

TEST(ScopedBusyFlag, OneHolderAtATime) {
    PlatformCriticalSection lock;
    uint8_t busy = 0;
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    auto work = [&] {
        for (int round = 0; round < 5; round++) {
            ScopedBusyFlag hold(&lock, &busy);
            const int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --inside;
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(most.load(), 1);
    EXPECT_EQ(busy, 0);
}

}  // namespace
