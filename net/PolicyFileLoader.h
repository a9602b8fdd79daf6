// PolicyFileLoader: the URL load of one HTTP policy file. It gathers the
// body and hands it, with the final URL and the response headers, to the
// player's policy-file manager, which finds its file by the URL requested
// (a file deleted meanwhile is simply not found).
#pragma once

#include <string>

#include "net/url/provider/URLStreamLoader.h"

class PolicyFileLoader : public URLStreamLoader {
public:
    // The request flag of policy-file loads.
    static constexpr uint32_t kPolicyFileRequest = 0x20;

    explicit PolicyFileLoader(CorePlayer* player) : URLStreamLoader(player) {}

    // Starts the GET of `url`; false when it could not start (the loader has
    // then ended).
    bool fetch(const char* url);

    bool mayStart() override;
    bool checkResponseUrl(const char* url) override;
    void onData(const uint8_t* bytes, int32_t length) override;
    void onComplete() override;
    void onError() override;

protected:
    ~PolicyFileLoader() override = default;

private:
    void finish(bool success);

    std::string m_requestedUrl;
    std::string m_body;
    bool m_finished = false;
};
