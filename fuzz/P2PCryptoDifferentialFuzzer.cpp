// The peer-to-peer engine's cryptography against OpenSSL on the same
// inputs: big-integer reduction and modular exponentiation, AES-CBC both
// ways, SHA-256 and HMAC-SHA-256. The first byte picks the operation; any
// disagreement aborts.
//
// Some 400 inputs a second: the modular exponentiations of up to 1024-bit
// numbers, ours and OpenSSL's, take four fifths of an input.
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/support/P2PAes.h"
#include "net/p2p/support/P2PBigInt.h"
#include "net/p2p/support/P2PHmacSha256.h"
#include "net/p2p/support/P2PSha256.h"

namespace {

constexpr uint32_t kP2PCryptoDifferentialHeapPages = 16384;  // 64 MiB
// Exponentiation costs grow with the cube of the size: inputs stay small
// enough for many runs a second.
constexpr size_t kMaxExpModBytes = 96;

std::vector<uint8_t> bytesOf(const P2PBigInt& x) {
    size_t length = 0;
    x.writeBinary(nullptr, &length);
    std::vector<uint8_t> out(length);
    if (x.writeBinary(out.data(), &length) != P2PBigInt::kOk)
        std::abort();
    return out;
}

std::vector<uint8_t> bytesOf(const BIGNUM* x) {
    std::vector<uint8_t> out(size_t(BN_num_bytes(x)));
    BN_bn2bin(x, out.data());
    return out;
}

// Splits the input into two parts at the position its first byte names.
void split(const uint8_t* data, size_t size, const uint8_t** a, size_t* aSize, const uint8_t** b,
           size_t* bSize) {
    const size_t cut = size == 0 ? 0 : 1 + data[0] % size;
    *a = data + (size > 0 ? 1 : 0);
    *aSize = cut > 0 ? cut - 1 : 0;
    *b = data + cut;
    *bSize = size - cut;
}

void checkMod(const uint8_t* data, size_t size, BN_CTX* context) {
    const uint8_t *a, *b;
    size_t aSize, bSize;
    split(data, size, &a, &aSize, &b, &bSize);
    P2PBigInt x, y, r;
    x.readBinary(a, aSize);
    y.readBinary(b, bSize);
    const int result = P2PBigInt::mod(r, x, y);
    BIGNUM* ox = BN_bin2bn(a, int(aSize), nullptr);
    BIGNUM* oy = BN_bin2bn(b, int(bSize), nullptr);
    BIGNUM* oracle = BN_new();
    if (BN_is_zero(oy)) {
        if (result != P2PBigInt::kDivisionByZero)
            std::abort();
    } else {
        BN_nnmod(oracle, ox, oy, context);
        if (result != P2PBigInt::kOk || bytesOf(r) != bytesOf(oracle))
            std::abort();
    }
    BN_free(ox);
    BN_free(oy);
    BN_free(oracle);
}

void checkExpMod(const uint8_t* data, size_t size, BN_CTX* context) {
    if (size < 3)
        return;
    // Modulus, base and exponent in thirds; the modulus made odd.
    const size_t third = std::min(size / 3, kMaxExpModBytes);
    std::vector<uint8_t> modulus(data, data + third);
    modulus.back() |= 1;
    const uint8_t* base = data + third;
    const uint8_t* exponent = data + 2 * third;
    const size_t exponentSize = std::min(size - 2 * third, kMaxExpModBytes);
    P2PBigInt n, a, e, x;
    n.readBinary(modulus.data(), modulus.size());
    a.readBinary(base, third);
    e.readBinary(exponent, exponentSize);
    if (P2PBigInt::expMod(x, a, e, n) != P2PBigInt::kOk)
        std::abort();
    BIGNUM* on = BN_bin2bn(modulus.data(), int(modulus.size()), nullptr);
    BIGNUM* oa = BN_bin2bn(base, int(third), nullptr);
    BIGNUM* oe = BN_bin2bn(exponent, int(exponentSize), nullptr);
    BIGNUM* oracle = BN_new();
    BN_mod_exp(oracle, oa, oe, on, context);
    if (bytesOf(x) != bytesOf(oracle))
        std::abort();
    for (BIGNUM* value : {on, oa, oe, oracle})
        BN_free(value);
}

void checkAesCbc(const uint8_t* data, size_t size) {
    if (size < 1)
        return;
    const int sizeCode = data[0] % 3;
    const size_t keySize = 16 + 8 * size_t(sizeCode);
    if (size < 1 + keySize + 16)
        return;
    const uint8_t* key = data + 1;
    const uint8_t* iv = key + keySize;
    const uint8_t* plain = iv + 16;
    const size_t blocks = (size - 1 - keySize - 16) / 16;
    const EVP_CIPHER* ciphers[] = {EVP_aes_128_cbc(), EVP_aes_192_cbc(), EVP_aes_256_cbc()};

    std::vector<uint8_t> oracle(blocks * 16 + 16);
    int written = 0;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, ciphers[sizeCode], nullptr, key, iv);
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, oracle.data(), &written, plain, int(blocks * 16));
    EVP_CIPHER_CTX_free(context);

    auto* encrypt = new P2PAes;
    auto* decrypt = new P2PAes;
    if (!encrypt->setKey(key, sizeCode, 0) || !decrypt->setKey(key, sizeCode, 1))
        std::abort();
    std::vector<uint8_t> ours(blocks * 16 + 1);
    uint8_t chain[16];
    std::memcpy(chain, iv, 16);
    if (!encrypt->cbcEncrypt(chain, plain, blocks, ours.data()) ||
        std::memcmp(ours.data(), oracle.data(), blocks * 16) != 0)
        std::abort();
    std::vector<uint8_t> back(blocks * 16 + 1);
    std::memcpy(chain, iv, 16);
    if (!decrypt->cbcDecrypt(chain, ours.data(), blocks, back.data()) ||
        std::memcmp(back.data(), plain, blocks * 16) != 0)
        std::abort();
    release(encrypt);
    release(decrypt);
}

void checkDigests(const uint8_t* data, size_t size) {
    uint8_t ours[32];
    uint8_t oracle[32];
    // The digest fed in two pieces split where the first byte says.
    const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    auto* sha = new P2PSha256;
    if (!sha->update(data, cut) || !sha->update(data + cut, size - cut) || !sha->final(ours))
        std::abort();
    release(sha);
    SHA256(data, size, oracle);
    if (std::memcmp(ours, oracle, 32) != 0)
        std::abort();

    const uint8_t *key, *message;
    size_t keySize, messageSize;
    split(data, size, &key, &keySize, &message, &messageSize);
    unsigned oracleLength = 0;
    if (!P2PHmacSha256::mac(key, keySize, message, messageSize, ours))
        std::abort();
    HMAC(EVP_sha256(), keySize ? key : reinterpret_cast<const uint8_t*>(""), int(keySize), message,
         messageSize, oracle, &oracleLength);
    if (std::memcmp(ours, oracle, 32) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kP2PCryptoDifferentialHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static BN_CTX* context = BN_CTX_new();
    // The library's memory is the collector's, which the leak checker does
    // not see: every input must give back what it took.
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (data[0] % 4) {
        case 0:
            checkMod(rest, restSize, context);
            break;
        case 1:
            checkExpMod(rest, restSize, context);
            break;
        case 2:
            checkAesCbc(rest, restSize);
            break;
        default:
            checkDigests(rest, restSize);
            break;
    }
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        std::abort();
    return 0;
}
