// AES-128 block cipher (FIPS-197): one key's expanded schedules, and the
// encryption and decryption of single 16-byte blocks, over the project's one
// AES (net/p2p/support/aes/). Modes of operation (counter mode, MACs) are
// built by the callers on top of the block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ioskit {

class Aes128 {
public:
    static constexpr size_t kBlockSize = 16;
    static constexpr size_t kKeySize = 16;
    using Block = std::array<uint8_t, kBlockSize>;
    using Key = std::array<uint8_t, kKeySize>;

    explicit Aes128(const Key& key);
    ~Aes128();

    // `in` and `out` may be the same block.
    void encryptBlock(const uint8_t* in, uint8_t* out) const;
    void decryptBlock(const uint8_t* in, uint8_t* out) const;

    Block encrypt(const Block& in) const;
    Block decrypt(const Block& in) const;

private:
    static constexpr int kRounds = 10;
    // Round keys as big-endian columns: 4 words per round, 11 rounds.
    uint32_t m_encryptionKeys[4 * (kRounds + 1)];
    // The equivalent inverse cipher's schedule (InvMixColumns applied to
    // the middle rounds' keys), in the order decryption uses them.
    uint32_t m_decryptionKeys[4 * (kRounds + 1)];
};

}  // namespace ioskit
