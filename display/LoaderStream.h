// LoaderStream: the URL stream of a Loader's load. It feeds the content it
// was made for (sniffing, buffering, parsing), and reports the stream's
// start, length, end and failure to the Loader: a failure before the
// stream started is "URL Not Found." (2035), after it "Load Never
// Completed." (2036).
#pragma once

#include "memory/RCMember.h"
#include "net/script/ScriptRequestLoader.h"

namespace PlayerScript {

class LoaderObject;

class LoaderStream final : public ScriptRequestLoader {
public:
    // States: made, data started, completed.
    static constexpr int32_t kMade = 0;
    static constexpr int32_t kStarted = 1;
    static constexpr int32_t kCompleted = 2;

    LoaderStream(CorePlayer* player, LoaderObject* loader, ScriptPlayer* content);

    int32_t state() const { return m_state; }
    // The Loader lets go: nothing more reaches it, and the transfer stops.
    void detach();

    // ---- URLStreamLoader ----
    ScriptPlayer* createTarget() override;
    bool mayStart() override;
    void onOpen(int64_t expectedLength) override;
    bool checkResponseUrl(const char* url) override;
    void passResponseHeaders(const HttpHeaders& headers, int32_t status) override;
    void onData(const uint8_t* bytes, int32_t length) override;
    void onComplete() override;
    void onError() override;
    void release() override;

private:
    ~LoaderStream() override = default;
    bool reportsToLoader() const;

    TXgc::RCMember<LoaderObject> m_loader;
    ScriptPlayer* m_content;
    int32_t m_state = kMade;
    bool m_firstChunk = true;
};

}  // namespace PlayerScript
