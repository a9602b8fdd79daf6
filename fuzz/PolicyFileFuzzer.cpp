// libFuzzer target for cross-domain policy files: each input is parsed as
// the document of a host's master file, of an https file below it and of a
// socket policy server's reply (its port from the first byte), the rules it
// granted are asked about a few requesters, and the input is read as a
// meta-policy response header, a partly arrived socket reply, a socket
// rule's port list and a socket URL too. A refused document is the expected
// end of a bad input; anything else (a crash, a sanitizer report, an abort,
// a hang) is a finding.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it, most of what an input costs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PlayerFuzzEnvironment.h"
#include "net/PolicyFile.h"
#include "net/PolicyFileManager.h"
#include "net/SecurityContextTable.h"
#include "net/socket/SocketUrl.h"
#include "player/CorePlayer.h"

namespace {

void readAsPolicy(CorePlayer& player, const char* url, const std::string& text) {
    SandboxDomain* domain = player.securityContexts().getPolicyDomain(player.gc(), url);
    auto* file = new PolicyFile(&player.policyFiles(), &player, domain, false);
    file->url = url;
    file->finalUrl = url;
    file->setUrl(url);
    if (player.policyFiles().parse(file, text.c_str())) {
        const std::vector<std::string> headers{"X-Fuzz", "SOAPAction"};
        for (const char* key : {"*", "www.example.org", "a.example.org", "127.0.0.1", "[::1]"}) {
            file->grants(PolicyFile::kAccessRules, key, true, {}, 0);
            file->grants(PolicyFile::kHeaderRules, key, false, headers, 0);
        }
    }
    bool noneThisResponse = false;
    player.policyFiles().applyMetaPolicyHeader(file, text.c_str(), &noneThisResponse);
    file->coversUrl(text.c_str());
    delete file;
}

void readAsSocketPolicy(CorePlayer& player, const std::string& text, int32_t servedPort) {
    SandboxDomain* domain = player.securityContexts().getPolicyDomain(player.gc(), "127.0.0.1");
    auto* file = new PolicyFile(&player.policyFiles(), &player, domain, false);
    file->isSocket = true;
    file->servedPort = servedPort;
    file->url = "xmlsocket://127.0.0.1:" + std::to_string(servedPort);
    file->finalUrl = file->url;
    file->host = "127.0.0.1";
    player.policyFiles().looksLikePolicyDocument(file, text.c_str());
    if (player.policyFiles().parse(file, text.c_str())) {
        for (int32_t port : {80, 843, 1023, 1024, 8080, 65535})
            file->grants(PolicyFile::kAccessRules, "www.example.org", true, {}, port);
    }
    std::vector<PolicyPortRange> ranges;
    parsePortRanges(file, text.c_str(), ranges);
    std::string host;
    int32_t port = 0;
    parseSocketUrl(text.c_str(), "xmlsocket://", host, port);
    delete file;
}

void readPolicy(CorePlayer& player, const uint8_t* data, int32_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size_t(size));
    readAsPolicy(player, "http://www.example.com/crossdomain.xml", text.c_str());
    readAsPolicy(player, "https://www.example.com/sub/policy.xml", text.c_str());
    readAsSocketPolicy(player, text.c_str(), size > 0 && data[0] < 128 ? 843 : 8080);
    player.policyFiles().clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playerfuzz::runOnPlayer(data, size, readPolicy);
    return 0;
}
