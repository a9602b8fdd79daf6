// OpenSSL's big numbers as the tests' oracle.
#pragma once

#include <openssl/bn.h>

#include <cstdint>
#include <vector>

namespace p2ptest {

inline std::vector<uint8_t> bytesOfBn(const BIGNUM* x) {
    std::vector<uint8_t> out(size_t(BN_num_bytes(x)));
    BN_bn2bin(x, out.data());
    return out;
}

}  // namespace p2ptest
