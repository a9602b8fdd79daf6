// ProxyDiscoveryOptions: what a streaming connection's object asks of proxy
// auto-discovery before its connect ("zpadPort", "uri", "zpadZone",
// "zpadOnly", "zpadWait"), read on the main thread and handed to the
// connector thread.
#pragma once

#include <cstdint>
#include <string>

struct ProxyDiscoveryOptions {
    static constexpr int32_t kNoZone = -1;

    // The port the request goes to.
    int32_t port = 67;
    // The URL given to connect, as the request names it.
    std::string uri;
    // kNoZone: no discovery runs.
    int32_t zone = kNoZone;
    // A discovery that found nothing fails the connect: no direct attempt.
    bool only = false;
    // How long the replies are waited for.
    int32_t waitMs = 100;
};
