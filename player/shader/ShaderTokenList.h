// The token list that holds a native shader program translated from KGAL:
// 32-bit tokens, grown in steps of 32.
#pragma once

#include <cstdint>

class ShaderTokenList {
public:
    static constexpr int32_t kInitialCapacity = 16;

    ShaderTokenList();
    ~ShaderTokenList();
    ShaderTokenList(const ShaderTokenList&) = delete;
    ShaderTokenList& operator=(const ShaderTokenList&) = delete;

    // Room for n more tokens: the capacity becomes (capacity + n + 32)
    // rounded down to a multiple of 32. A capacity of 2^30 tokens or more
    // is the heap's implementation-limit abort.
    void reserve(int32_t n);
    void append(uint32_t token);

    int32_t count() const { return m_count; }
    int32_t capacity() const { return m_capacity; }
    const uint32_t* tokens() const { return m_tokens; }

private:
    int32_t m_count = 0;
    int32_t m_capacity = kInitialCapacity;
    uint32_t* m_tokens;
};
