#include "net/stream/rtmp/TunnelRequestQueue.h"

#include <algorithm>

bool TunnelRequest::post(const char* host, const char* path, int32_t port, const uint8_t* body, int32_t length,
                         bool secure, const char* contentType) {
    CriticalSectionHolder hold(&m_lock);
    return !m_cancelled && m_request != nullptr &&
           m_request->post(host, path, port, body, length, secure, contentType);
}

int32_t TunnelRequest::read(uint8_t* into, int32_t room) {
    CriticalSectionHolder hold(&m_lock);
    return m_cancelled || m_request == nullptr ? -1 : m_request->read(into, room);
}

std::string TunnelRequest::responseHeaders() {
    CriticalSectionHolder hold(&m_lock);
    return m_cancelled || m_request == nullptr ? std::string() : m_request->responseHeaders();
}

void TunnelRequest::cancel() {
    CriticalSectionHolder hold(&m_lock);
    if (m_request != nullptr && !m_cancelled)
        m_request->cancel();
    m_cancelled = true;
}

void TunnelRequestQueue::append(std::shared_ptr<TunnelRequest> entry) {
    CriticalSectionHolder hold(&m_lock);
    m_entries.push_back(std::move(entry));
}

std::shared_ptr<TunnelRequest> TunnelRequestQueue::oldest() {
    CriticalSectionHolder hold(&m_lock);
    return m_entries.empty() ? nullptr : m_entries.front();
}

void TunnelRequestQueue::release(const std::shared_ptr<TunnelRequest>& entry) {
    {
        CriticalSectionHolder hold(&m_lock);
        m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), entry), m_entries.end());
    }
    entry->cancel();
}

void TunnelRequestQueue::releaseAll() {
    std::deque<std::shared_ptr<TunnelRequest>> entries;
    {
        CriticalSectionHolder hold(&m_lock);
        entries.swap(m_entries);
    }
    for (const auto& entry : entries)
        entry->cancel();
}

size_t TunnelRequestQueue::count() {
    CriticalSectionHolder hold(&m_lock);
    return m_entries.size();
}
