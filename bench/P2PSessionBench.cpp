// The peer-to-peer session layer beside OpenSSL on the same work: a full key
// agreement per certificate kind (initiatorComponent, responderComponent,
// completeInitiator; group 2, as two endpoints of this system choose)
// beside OpenSSL's modular exponentiations of the same Diffie-Hellman
// exchange, and a 1,200-byte packet enciphered and deciphered (checksum
// only, and with a 10-byte HMAC) beside OpenSSL's AES-128-CBC plus
// HMAC-SHA-256.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <vector>

#include "memory/GCHeap.h"
#include "memory/PageHeapSettings.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PDHGroups.h"
#include "net/p2p/support/P2PAlloc.h"

namespace {

const bool kHeapReady = [] {
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    return true;
}();

constexpr uint32_t kPacket = 1200;
const uint8_t kKey[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};

void BM_KeyAgreement_Ours(benchmark::State& state) {
    const int kind = int(state.range(0));
    P2PCryptoAdapter initiator(kind, nullptr, nullptr);
    P2PCryptoAdapter responder(kind, nullptr, nullptr);
    for (auto _ : state) {
        P2PSessionCrypto* near = nullptr;
        P2PSessionCrypto* far = nullptr;
        uint8_t* offer = nullptr;
        uint8_t* answer = nullptr;
        uint32_t offerLength = 0, answerLength = 0;
        bool ok = initiator.initiatorComponent(responder.certificate(), &near, &offer, &offerLength) &&
                  responder.responderComponent(initiator.certificate(), offer, offerLength, &far, &answer,
                                               &answerLength) &&
                  initiator.completeInitiator(responder.certificate(), answer, answerLength, near);
        if (!ok)
            state.SkipWithError("no agreement");
        p2pFree(offer);
        p2pFree(answer);
        release(near);
        release(far);
    }
}

// The exponentiations of the same exchange: each side's public value when
// its key is ephemeral, and each side's secret.
void BM_KeyAgreement_OpenSsl(benchmark::State& state) {
    const bool ephemeral = state.range(0) == P2PCryptoAdapter::kEphemeralKeys;
    const P2PDHGroup* group = findDHGroup(2);
    BN_CTX* context = BN_CTX_new();
    BIGNUM* p = BN_bin2bn(group->prime, int(group->primeLength), nullptr);
    BIGNUM* g = BN_new();
    BN_set_word(g, 2);
    BIGNUM* x1 = BN_new();
    BIGNUM* x2 = BN_new();
    BN_rand(x1, int(group->privateKeyLength * 8), BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_rand(x2, int(group->privateKeyLength * 8), BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BIGNUM* y1 = BN_new();
    BIGNUM* y2 = BN_new();
    BIGNUM* s = BN_new();
    BN_mod_exp(y1, g, x1, p, context);
    BN_mod_exp(y2, g, x2, p, context);
    for (auto _ : state) {
        if (ephemeral) {
            BN_mod_exp(y1, g, x1, p, context);
            BN_mod_exp(y2, g, x2, p, context);
        }
        BN_mod_exp(s, y2, x1, p, context);
        BN_mod_exp(s, y1, x2, p, context);
        benchmark::DoNotOptimize(s);
    }
    for (BIGNUM* n : {p, g, x1, x2, y1, y2, s})
        BN_free(n);
    BN_CTX_free(context);
}

// Both directions under one key, so a session reads what it writes.
void configure(P2PSessionCrypto* session, uint32_t hmac) {
    if (hmac) {
        session->setSendHmac(P2PSessionCrypto::kSendOnRequest, int32_t(hmac));
        session->acceptHmacAnswer(P2PSessionCrypto::kFlagAskPeer | P2PSessionCrypto::kFlagSendAlways, hmac);
    }
    session->setKey(kKey, P2PAes::kKey128);
}

void BM_Packet_Ours(benchmark::State& state) {
    const uint32_t hmac = uint32_t(state.range(0));
    const bool decrypt = state.range(1);
    auto* session = new P2PSessionCrypto;
    configure(session, hmac);
    std::vector<uint8_t> packet(kPacket + P2PSessionCrypto::kPaddingRoom, 0x5C);
    std::vector<uint8_t> body(kPacket + P2PSessionCrypto::kMaxOverhead);
    std::vector<uint8_t> plain(8192);
    uint32_t bodyLength = 0, plainLength = 0;
    session->encryptPacket(packet.data(), kPacket, body.data(), &bodyLength);
    for (auto _ : state) {
        if (decrypt) {
            if (!session->decryptPacket(body.data(), bodyLength, plain.data(), uint32_t(plain.size()), &plainLength))
                state.SkipWithError("refused");
        } else {
            session->encryptPacket(packet.data(), kPacket, body.data(), &bodyLength);
        }
        benchmark::DoNotOptimize(body.data());
    }
    release(session);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPacket);
}

void BM_Packet_OpenSsl(benchmark::State& state) {
    const uint32_t hmac = uint32_t(state.range(0));
    const bool decrypt = state.range(1);
    std::vector<uint8_t> in(kPacket + 16, 0x5C);
    std::vector<uint8_t> out(kPacket + 64);
    uint8_t tag[32];
    unsigned tagLength = 0;
    const uint8_t iv[16] = {};
    const size_t blocks = (kPacket + 2 + 15) / 16 * 16;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int written = 0;
        if (decrypt)
            EVP_DecryptInit_ex(context, EVP_aes_128_cbc(), nullptr, kKey, iv);
        else
            EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, kKey, iv);
        EVP_CIPHER_CTX_set_padding(context, 0);
        if (decrypt && hmac)
            HMAC(EVP_sha256(), kKey, 16, in.data(), blocks, tag, &tagLength);
        if (decrypt)
            EVP_DecryptUpdate(context, out.data(), &written, in.data(), int(blocks));
        else
            EVP_EncryptUpdate(context, out.data(), &written, in.data(), int(blocks));
        if (!decrypt && hmac)
            HMAC(EVP_sha256(), kKey, 16, out.data(), blocks, tag, &tagLength);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(tag);
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPacket);
}

}  // namespace

BENCHMARK(BM_KeyAgreement_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyAgreement_OpenSsl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// {HMAC length, decipher}
BENCHMARK(BM_Packet_Ours)->ArgsProduct({{0, 10}, {0, 1}});
BENCHMARK(BM_Packet_OpenSsl)->ArgsProduct({{0, 10}, {0, 1}});
