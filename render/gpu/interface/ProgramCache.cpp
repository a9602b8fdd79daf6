#include "render/gpu/interface/ProgramCache.h"

#include "render/3d/kgal/GLShaderProgram.h"

uint32_t ProgramKey::hash() const {
    uint32_t h = kind ^ (uint32_t(features) | uint32_t(blendMode) << 16 | uint32_t(shape) << 24) ^
                 uint32_t(reinterpret_cast<uintptr_t>(owner));
    if (hasExtra) {
        for (size_t i = 0; i < extra.size(); ++i) {
            const uint32_t shift = uint32_t(i % 16);
            h ^= (extra[i] >> shift) ^ (extra[i] << shift);
        }
    }
    return h;
}

bool ProgramKey::matches(const ProgramKey& probe) const {
    if (kind != probe.kind || features != probe.features || blendMode != probe.blendMode ||
        shape != probe.shape || owner != probe.owner)
        return false;
    return !hasExtra || (probe.hasExtra && extra == probe.extra);
}

ProgramCache::ProgramCache() : m_buckets(kInitialBuckets) {}

ProgramCache::~ProgramCache() {
    clear();
}

size_t ProgramCache::bucketFor(uint32_t hash) const {
    const uint32_t a = hash ^ (hash >> 16) ^ (hash >> 24) ^ (hash >> 8);
    return (a ^ (a >> 4)) & (m_buckets.size() - 1);
}

GLShaderProgram* ProgramCache::lookup(const ProgramKey& key) const {
    if (m_count == 0)
        return nullptr;
    for (const Entry* entry = m_buckets[bucketFor(key.hash())].get(); entry != nullptr;
         entry = entry->next.get()) {
        if (entry->program != nullptr && entry->key.matches(key))
            return entry->program;
    }
    return nullptr;
}

GLShaderProgram* ProgramCache::lookupText(const std::string& text) const {
    const auto found = m_byText.find(text);
    return found != m_byText.end() ? found->second : nullptr;
}

GLShaderProgram* ProgramCache::insert(const ProgramKey& key, const std::string& text,
                                      std::unique_ptr<GLShaderProgram> program) {
    GLShaderProgram* kept = program.get();
    m_programs.push_back(std::move(program));
    m_byText.emplace(text, kept);
    return insertShared(key, kept);
}

GLShaderProgram* ProgramCache::insertShared(const ProgramKey& key, GLShaderProgram* program) {
    if (m_count >= m_buckets.size() / 2) {
        std::vector<std::unique_ptr<Entry>> old = std::move(m_buckets);
        m_buckets = std::vector<std::unique_ptr<Entry>>(old.empty() ? 32 : old.size() * 2);
        for (std::unique_ptr<Entry>& head : old) {
            while (head != nullptr) {
                std::unique_ptr<Entry> entry = std::move(head);
                head = std::move(entry->next);
                std::unique_ptr<Entry>& bucket = m_buckets[bucketFor(entry->key.hash())];
                entry->next = std::move(bucket);
                bucket = std::move(entry);
            }
        }
    }
    auto entry = std::make_unique<Entry>();
    entry->program = program;
    entry->key = key;
    std::unique_ptr<Entry>& bucket = m_buckets[bucketFor(key.hash())];
    entry->next = std::move(bucket);
    bucket = std::move(entry);
    m_count++;
    return program;
}

void ProgramCache::clear() {
    // Long chains are taken apart iteratively.
    for (std::unique_ptr<Entry>& head : m_buckets) {
        while (head != nullptr)
            head = std::move(head->next);
    }
    m_buckets = std::vector<std::unique_ptr<Entry>>(kInitialBuckets);
    m_count = 0;
    m_byText.clear();
    m_programs.clear();
}
