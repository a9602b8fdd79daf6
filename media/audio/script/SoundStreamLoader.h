// SoundStreamLoader: the URL load of a Sound (Sound.load). It hands what
// arrives to its Sound, which appends the bytes, finds the MP3 data and
// raises "open", "id3", "complete" and "ioError". The load starts at the
// player's next message drain, so a script that made the request can still
// add its listeners; a closed load (Sound.close, a failure, the end) calls
// nothing any more.
//
// It holds a counted reference to its Sound while it exists; its going
// clears the Sound's loader.
#pragma once

#include <cstdint>
#include <string>

#include "memory/RCMember.h"
#include "net/url/URLStreamLoader.h"

class SecurityContext;
class UrlAccessCheck;

namespace PlayerScript {
class SoundObject;
}

class SoundStreamLoader final : public URLStreamLoader {
public:
    SoundStreamLoader(CorePlayer* player, PlayerScript::SoundObject* sound);

    // Starts the load at the player's next message drain; with a policy
    // check, once the requester's policy-file check of `url` is decided,
    // whatever its verdict: the sound plays either way, the policy files
    // only decide what script may read of it.
    void startSoon(SecurityContext* requester, const char* url, bool checkPolicyFile);
    // The Sound no longer wants the load: closed, without a last callback.
    void close();

    // ---- URLStreamProvider::Callback ----
    bool mayStart() override;
    void onOpen(int64_t expectedLength) override;
    bool checkResponseUrl(const char* url) override;
    void passResponseHeaders(const HttpHeaders&, int32_t) override {}
    void onData(const uint8_t* bytes, int32_t length) override;
    void onComplete() override;
    void onError() override;

private:
    ~SoundStreamLoader() override;
    // Whether a callback may still reach the Sound.
    bool isLive() const;
    void postStart();
    static void onPolicyVerdict(UrlAccessCheck& check, int32_t verdict);

    TXgc::RCMember<PlayerScript::SoundObject> m_sound;
    bool m_opened = false;
    // The policy-file check the start waits for.
    UrlAccessCheck* m_pendingCheck = nullptr;
};
