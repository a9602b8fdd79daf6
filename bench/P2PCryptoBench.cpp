// The peer-to-peer engine's cryptography beside OpenSSL on the same work:
// AES-128-CBC both ways (a 1,200-byte packet, 64 KiB), SHA-256 and
// HMAC-SHA-256 (64 B, 1,200 B, 64 KiB), and the Diffie-Hellman public value
// and secret over the 1024-, 1536- and 2048-bit MODP primes with 16-, 32-
// and 48-byte exponents beside BN_mod_exp. Run it twice to see OpenSSL with
// and without its AES and SHA instructions:
//   build/bench/P2PCryptoBench
//   OPENSSL_ia32cap='~0x200000000000000:~0x20000000' build/bench/P2PCryptoBench
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <vector>

#include "memory/GCHeap.h"
#include "memory/PageHeapSettings.h"
#include "net/p2p/support/P2PAes.h"
#include "net/p2p/support/P2PDiffieHellman.h"
#include "net/p2p/support/P2PHmacSha256.h"
#include "net/p2p/support/P2PSha256.h"

namespace {

// The library's memory comes from the collector's fixed-size allocator.
const bool kHeapReady = [] {
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    return true;
}();

std::vector<uint8_t> patternBytes(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = uint8_t(i * 131 + seed);
    return bytes;
}

const std::vector<uint8_t> kKey = patternBytes(32, 7);
const std::vector<uint8_t> kIv = patternBytes(16, 9);

void aesCbcOurs(benchmark::State& state, bool decrypt) {
    const size_t size = size_t(state.range(0));
    std::vector<uint8_t> in = patternBytes(size, 1);
    std::vector<uint8_t> out(size);
    auto* aes = new P2PAes;
    aes->setKey(kKey.data(), P2PAes::kKey128, decrypt);
    uint8_t iv[16];
    for (auto _ : state) {
        std::copy(kIv.begin(), kIv.end(), iv);
        if (decrypt)
            aes->cbcDecrypt(iv, in.data(), size / 16, out.data());
        else
            aes->cbcEncrypt(iv, in.data(), size / 16, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    release(aes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void aesCbcOpenSsl(benchmark::State& state, bool decrypt) {
    const size_t size = size_t(state.range(0));
    std::vector<uint8_t> in = patternBytes(size, 1);
    std::vector<uint8_t> out(size + 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int written = 0;
        EVP_CipherInit_ex(context, EVP_aes_128_cbc(), nullptr, kKey.data(), kIv.data(), decrypt ? 0 : 1);
        EVP_CIPHER_CTX_set_padding(context, 0);
        EVP_CipherUpdate(context, out.data(), &written, in.data(), int(size));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_AesCbcEncrypt_Ours(benchmark::State& state) {
    aesCbcOurs(state, false);
}
void BM_AesCbcEncrypt_OpenSsl(benchmark::State& state) {
    aesCbcOpenSsl(state, false);
}
void BM_AesCbcDecrypt_Ours(benchmark::State& state) {
    aesCbcOurs(state, true);
}
void BM_AesCbcDecrypt_OpenSsl(benchmark::State& state) {
    aesCbcOpenSsl(state, true);
}
BENCHMARK(BM_AesCbcEncrypt_Ours)->Arg(1200)->Arg(65536);
BENCHMARK(BM_AesCbcEncrypt_OpenSsl)->Arg(1200)->Arg(65536);
BENCHMARK(BM_AesCbcDecrypt_Ours)->Arg(1200)->Arg(65536);
BENCHMARK(BM_AesCbcDecrypt_OpenSsl)->Arg(1200)->Arg(65536);

void BM_Sha256_Ours(benchmark::State& state) {
    const std::vector<uint8_t> in = patternBytes(size_t(state.range(0)), 3);
    uint8_t out[32];
    for (auto _ : state) {
        P2PSha256::digest(in.data(), in.size(), out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Sha256_OpenSsl(benchmark::State& state) {
    const std::vector<uint8_t> in = patternBytes(size_t(state.range(0)), 3);
    uint8_t out[32];
    for (auto _ : state) {
        EVP_Digest(in.data(), in.size(), out, nullptr, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Sha256_Ours)->Arg(64)->Arg(1200)->Arg(65536);
BENCHMARK(BM_Sha256_OpenSsl)->Arg(64)->Arg(1200)->Arg(65536);

// Keyed once, one tag per message: how the session layer authenticates
// packets.
void BM_HmacSha256_Ours(benchmark::State& state) {
    const std::vector<uint8_t> in = patternBytes(size_t(state.range(0)), 5);
    auto* hmac = new P2PHmacSha256;
    hmac->setKey(kKey.data(), kKey.size());
    uint8_t out[32];
    for (auto _ : state) {
        hmac->restart();
        hmac->update(in.data(), in.size());
        hmac->final(out);
        benchmark::DoNotOptimize(out);
    }
    release(hmac);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_HmacSha256_OpenSsl(benchmark::State& state) {
    const std::vector<uint8_t> in = patternBytes(size_t(state.range(0)), 5);
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* context = EVP_MAC_CTX_new(mac);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                                 OSSL_PARAM_construct_end()};
    EVP_MAC_init(context, kKey.data(), kKey.size(), params);
    uint8_t out[32];
    size_t length = 0;
    for (auto _ : state) {
        // A null key keeps the one given: the padded key is not hashed again.
        EVP_MAC_init(context, nullptr, 0, nullptr);
        EVP_MAC_update(context, in.data(), in.size());
        EVP_MAC_final(context, out, &length, sizeof out);
        benchmark::DoNotOptimize(out);
    }
    EVP_MAC_CTX_free(context);
    EVP_MAC_free(mac);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HmacSha256_Ours)->Arg(64)->Arg(1200)->Arg(65536);
BENCHMARK(BM_HmacSha256_OpenSsl)->Arg(64)->Arg(1200)->Arg(65536);

// Arguments: prime bits (1024, 1536, 2048) and exponent bytes.
BIGNUM* primeOf(int bits) {
    return bits == 1024   ? BN_get_rfc2409_prime_1024(nullptr)
           : bits == 1536 ? BN_get_rfc3526_prime_1536(nullptr)
                          : BN_get_rfc3526_prime_2048(nullptr);
}

std::vector<uint8_t> bytesOf(const BIGNUM* x) {
    std::vector<uint8_t> out(size_t(BN_num_bytes(x)));
    BN_bn2bin(x, out.data());
    return out;
}

// The peer's value: g^y mod p for a fixed other exponent.
std::vector<uint8_t> peerValue(BIGNUM* p, size_t exponentBytes, BN_CTX* context) {
    const std::vector<uint8_t> other = patternBytes(exponentBytes, 77);
    BIGNUM* y = BN_bin2bn(other.data(), int(other.size()), nullptr);
    BIGNUM* g = BN_new();
    BN_set_word(g, 2);
    BIGNUM* value = BN_new();
    BN_mod_exp(value, g, y, p, context);
    std::vector<uint8_t> bytes = bytesOf(value);
    BN_free(y);
    BN_free(g);
    BN_free(value);
    return bytes;
}

void dhOurs(benchmark::State& state, bool secret) {
    BN_CTX* context = BN_CTX_new();
    BIGNUM* p = primeOf(int(state.range(0)));
    const std::vector<uint8_t> prime = bytesOf(p);
    const std::vector<uint8_t> key = patternBytes(size_t(state.range(1)), 11);
    const std::vector<uint8_t> peer = peerValue(p, size_t(state.range(1)), context);
    auto* dh = new P2PDiffieHellman;
    dh->setGenerator(2);
    dh->setPrime(prime.data(), prime.size());
    for (auto _ : state) {
        // A fresh key drops both computed values.
        dh->setPrivateKey(key.data(), key.size());
        if (secret)
            benchmark::DoNotOptimize(dh->computeSharedSecret(peer.data(), peer.size()));
        else
            benchmark::DoNotOptimize(dh->publicKey(nullptr));
    }
    release(dh);
    BN_free(p);
    BN_CTX_free(context);
}

void dhOpenSsl(benchmark::State& state, bool secret) {
    BN_CTX* context = BN_CTX_new();
    BIGNUM* p = primeOf(int(state.range(0)));
    const std::vector<uint8_t> key = patternBytes(size_t(state.range(1)), 11);
    const std::vector<uint8_t> peer = peerValue(p, size_t(state.range(1)), context);
    BIGNUM* x = BN_bin2bn(key.data(), int(key.size()), nullptr);
    BIGNUM* base = secret ? BN_bin2bn(peer.data(), int(peer.size()), nullptr) : BN_new();
    if (!secret)
        BN_set_word(base, 2);
    BIGNUM* out = BN_new();
    for (auto _ : state)
        benchmark::DoNotOptimize(BN_mod_exp(out, base, x, p, context));
    for (BIGNUM* value : {p, x, base, out})
        BN_free(value);
    BN_CTX_free(context);
}

void BM_DhPublicValue_Ours(benchmark::State& state) {
    dhOurs(state, false);
}
void BM_DhPublicValue_OpenSsl(benchmark::State& state) {
    dhOpenSsl(state, false);
}
void BM_DhSecret_Ours(benchmark::State& state) {
    dhOurs(state, true);
}
void BM_DhSecret_OpenSsl(benchmark::State& state) {
    dhOpenSsl(state, true);
}
#define P2P_DH_ARGS ArgsProduct({{1024, 1536, 2048}, {16, 32, 48}})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_DhPublicValue_Ours)->P2P_DH_ARGS;
BENCHMARK(BM_DhPublicValue_OpenSsl)->P2P_DH_ARGS;
BENCHMARK(BM_DhSecret_Ours)->P2P_DH_ARGS;
BENCHMARK(BM_DhSecret_OpenSsl)->P2P_DH_ARGS;

}  // namespace
