// libFuzzer target for URL texts as the player acts on them: the input
// (split at its first zero byte into a URL and a base) is resolved for a
// content at the base, checked by checkUrlScheme for every sandbox type and
// request type, cut to its domain, compared with the base, and decoded as
// query variables into a legacy object for old and new content. A refusal is
// the expected end of a bad URL; a crash, a sanitizer report or a hang is a
// finding.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it, most of what an input costs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PlayerFuzzEnvironment.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/url/QueryVariables.h"

namespace {

void actOnUrl(CorePlayer& player, const uint8_t* data, int32_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size_t(size));
    const size_t split = input.find('\0');
    const std::string url = input.substr(0, split);
    const std::string base =
        split == std::string::npos ? "http://www.example.com/a/b.swf" : input.substr(split + 1);

    UrlResolution baseUrl;
    if (!baseUrl.set(base.c_str()))
        baseUrl.set("file:///content/b.swf");
    player.setRootUrl(baseUrl);
    const SecurityContextTable::SandboxHint hints[] = {SecurityContextTable::kDefaultHint,
                                                       SecurityContextTable::kNetworkHint};
    for (const auto hint : hints) {
        SecurityContext* context =
            player.securityContexts().getContext(player.gc(), baseUrl, 10, true, hint, nullptr);
        player.resolveURL(url.c_str(), context);
        for (const int32_t type : {CorePlayer::kRequestData, CorePlayer::kRequestMovie,
                                   CorePlayer::kRequestStream, CorePlayer::kRequestNavigation}) {
            player.checkUrlScheme(url.c_str(), context, type, false);
            player.checkUrlScheme(url.c_str(), context, type, true);
        }
        player.isNavigableScheme(url.c_str(), context, true);
    }
    player.checkUrlScheme(url.c_str(), player.securityContexts().getApplicationContext(player.gc()),
                          CorePlayer::kRequestMovie, false);
    CorePlayer::getDomainForUrl(url.c_str(), true);
    CorePlayer::getDomainForUrl(url.c_str(), false);
    CorePlayer::urlsDiffer(url.c_str(), base.c_str());
    for (const int32_t version : {8, 9}) {
        ScriptObject* target = player.newScriptObject(4);
        decodeQueryVariables(target, url.c_str(), version == 8, version, false, version == 8, nullptr, true);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16)
        return 0;
    playerfuzz::runOnPlayer(data, size, actOnUrl);
    return 0;
}
