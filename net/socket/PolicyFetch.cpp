#include "net/socket/PolicyFetch.h"

#include <cstring>

#include "net/PolicyFile.h"
#include "net/PolicyFileManager.h"

PolicyFetch::~PolicyFetch() {
    PolicyFile* file = m_file;
    m_file = nullptr;
    if (file == nullptr)
        return;
    file->connection = nullptr;
    if (file->state == PolicyFile::kLoading && !m_done) {
        m_done = true;
        m_manager->onSocketPolicyLoaded(file, false, "");
    }
}

bool PolicyFetch::connected(bool failed) {
    if (m_done)
        return false;
    if (failed) {
        finish(false);
        return false;
    }
    if (m_file != nullptr)
        m_manager->onSocketConnected(m_file);
    return true;
}

void PolicyFetch::received(bool error, const uint8_t* data, int32_t length) {
    if (m_done || m_file == nullptr)
        return;
    if (error) {
        finish(false);
        return;
    }
    if (length < 0 || m_reply.size() > size_t(kMaxReplyBytes) ||
        size_t(length) > size_t(kMaxReplyBytes) - m_reply.size()) {
        m_file->fetchError = PolicyFile::kFetchTooBig;
        finish(false);
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(bytes, 0, size_t(length));
    m_reply.append(bytes, zero != nullptr ? size_t(static_cast<const char*>(zero) - bytes) : size_t(length));
    if (zero != nullptr) {
        finish(true);
        return;
    }
    if (!m_sniffed) {
        if (!m_manager->looksLikePolicyDocument(m_file, m_reply.c_str())) {
            m_file->fetchError = PolicyFile::kFetchNotPolicy;
            finish(false);
            return;
        }
        m_sniffed = true;
    }
}

void PolicyFetch::closed() {
    if (m_done || m_file == nullptr)
        return;
    // A server that closes without the zero byte still sent its document.
    finish(!m_reply.empty());
}

void PolicyFetch::fail() {
    if (!m_done)
        finish(false);
}

void PolicyFetch::finish(bool success) {
    m_done = true;
    PolicyFile* file = m_file;
    m_file = nullptr;
    if (file != nullptr) {
        file->connection = nullptr;
        m_manager->onSocketPolicyLoaded(file, success, m_reply.c_str());
    }
    closeConnection();
}
