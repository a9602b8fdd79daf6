// A recording callback and a player whose message queue the test drains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/url/HttpHeaders.h"
#include "net/url/URLStreamProvider.h"

namespace net_provider_testing {

class RecordingCallback : public URLStreamProvider::Callback {
public:
    bool mayStart() override { return allowStart; }
    void onOpen(int64_t length) override { events.push_back("open " + std::to_string(length)); }
    bool checkResponseUrl(const char* url) override {
        responseUrls.push_back(url);
        return !refuseUrl || !refuseUrl(url);
    }
    void passResponseHeaders(const HttpHeaders& headers, int32_t status) override {
        events.push_back("headers " + std::to_string(status));
        lastHeaders = headers.text() != nullptr ? headers.text() : "";
    }
    void onData(const uint8_t* bytes, int32_t length) override {
        events.push_back("data " + std::to_string(length));
        data.insert(data.end(), bytes, bytes + length);
    }
    void onComplete() override {
        events.push_back("complete");
        ended = true;
    }
    void onError() override {
        events.push_back("error");
        ended = true;
    }
    void reset() override {}

    bool allowStart = true;
    bool (*refuseUrl)(const char*) = nullptr;
    bool ended = false;
    std::vector<std::string> events;
    std::vector<std::string> responseUrls;
    std::vector<uint8_t> data;
    std::string lastHeaders;
};

}  // namespace net_provider_testing
