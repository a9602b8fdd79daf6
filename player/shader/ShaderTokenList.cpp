#include "player/shader/ShaderTokenList.h"

#include <cstring>

#include "memory/GCHeap.h"

namespace {

constexpr int64_t kCapacityLimit = int64_t(1) << 30;

}  // namespace

ShaderTokenList::ShaderTokenList() : m_tokens(new uint32_t[kInitialCapacity]()) {}

ShaderTokenList::~ShaderTokenList() {
    delete[] m_tokens;
}

void ShaderTokenList::reserve(int32_t n) {
    if (int64_t(m_capacity) >= int64_t(m_count) + n)
        return;
    const int64_t capacity = (int64_t(m_capacity) + n + 32) & ~int64_t(31);
    if (capacity >= kCapacityLimit)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    auto* tokens = new uint32_t[size_t(capacity)]();
    std::memcpy(tokens, m_tokens, size_t(m_count) * sizeof(uint32_t));
    delete[] m_tokens;
    m_tokens = tokens;
    m_capacity = int32_t(capacity);
}

void ShaderTokenList::append(uint32_t token) {
    reserve(1);
    m_tokens[m_count++] = token;
}
