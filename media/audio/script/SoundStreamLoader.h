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

#include "memory/RCMember.h"
#include "net/url/provider/URLStreamLoader.h"

class UrlAccessCheck;

namespace PlayerScript {
class SoundObject;
}

class SoundStreamLoader final : public URLStreamLoader {
public:
    SoundStreamLoader(CorePlayer* player, PlayerScript::SoundObject* sound);

    // Starts the load at a later message drain, after its checks: a body
    // that carries an upload must be granted to the requester, and so must
    // the request's header lines, or the load ends with "securityError";
    // then, with `checkPolicyFile`, the requester's policy-file check of the
    // URL is decided, whatever its verdict (the sound plays either way; the
    // policy files only decide what script may read of it).
    void startSoon(bool checkPolicyFile);
    // The header check when there are header lines, then the policy check.
    void checkHeadersThenPolicy();
    // The policy-file check when asked for, then the start.
    void checkPolicyThenStart();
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
    // The loader a verdict is for, its check no longer pending; null when
    // it went or no callback may reach its Sound any more.
    static SoundStreamLoader* ownerOfVerdict(UrlAccessCheck& check);
    // A granted check posts the next step; a refused one closes the load and
    // has the Sound raise "securityError" with `refusalError`.
    static void continueOrRefuse(UrlAccessCheck& check, int32_t verdict, int32_t refusalError,
                                 void (*next)(SoundStreamLoader* loader));
    static void onUploadVerdict(UrlAccessCheck& check, int32_t verdict);
    static void onHeaderVerdict(UrlAccessCheck& check, int32_t verdict);
    static void onPolicyVerdict(UrlAccessCheck& check, int32_t verdict);
    // A check of the load's URL for its requester, made pending.
    void runCheck(UrlAccessCheck* check);

    TXgc::RCMember<PlayerScript::SoundObject> m_sound;
    bool m_opened = false;
    bool m_checkPolicyFile = false;
    // The check the start waits for.
    UrlAccessCheck* m_pendingCheck = nullptr;
};
