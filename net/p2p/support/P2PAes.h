// P2PAes: AES keyed for one direction, single blocks and CBC over whole
// blocks (RTMFP encrypts every packet in CBC mode; padding is the caller's).
// An operation of the other direction, or any before a key, answers 0 and
// writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/p2p/support/P2PObject.h"
#include "net/p2p/support/aes/AesBlock.h"

class P2PAes : public P2PObject {
public:
    static constexpr size_t kBlockSize = aes::kBlockSize;
    // Key size codes of setKey.
    enum KeySize : int { kKey128 = 0, kKey192 = 1, kKey256 = 2 };

    P2PAes() = default;
    ~P2PAes() override;

    virtual int isDecrypting() const;
    // 0 for a null key or another size code, the object unchanged.
    virtual int setKey(const uint8_t* key, int sizeCode, int decrypt);
    virtual int encryptBlock(const uint8_t* in, uint8_t* out);
    virtual int decryptBlock(const uint8_t* in, uint8_t* out);
    // `count` blocks; the iv then holds the last ciphertext block, so calls
    // continue one chain. The output may be the input.
    virtual int cbcEncrypt(uint8_t* iv, const uint8_t* in, size_t count, uint8_t* out);
    // `count` blocks; the iv then holds the last input block. The output
    // must not overlap the input.
    virtual int cbcDecrypt(uint8_t* iv, const uint8_t* in, size_t count, uint8_t* out);
    // Up to aes::kMaxChains chains side by side, each from an all-zero iv
    // and in place (packets, each enciphered on its own).
    int cbcEncryptChains(const aes::CbcChain* chains, size_t count);

private:
    enum Flag : uint8_t { kEncrypting = 1, kKeyed = 2 };

    bool keyedFor(bool encrypting) const {
        return (m_flags & kKeyed) && bool(m_flags & kEncrypting) == encrypting;
    }

    int32_t m_rounds = 0;
    uint32_t m_roundKeys[aes::kScheduleWords] = {};
    uint8_t m_flags = 0;
};
