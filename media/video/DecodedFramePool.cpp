#include "media/video/DecodedFramePool.h"

bool DecodedFramePool::push(const DecodedVideoFrame& frame, int32_t nowMs) {
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_ready.empty() && m_ready.back().time >= frame.time) {
        DecodedVideoFrame replaced = m_ready.back();
        m_ready.pop_back();
        m_owner.takeFrameBack(replaced);
    }
    if (int32_t(m_ready.size()) >= m_capacity)
        return false;
    m_ready.push_back(frame);
    dropSuperseded(nowMs, hold);
    return true;
}

void DecodedFramePool::dropSuperseded(int32_t nowMs, std::unique_lock<std::mutex>& hold) {
    while (m_ready.size() >= 2 && m_ready[1].time <= nowMs) {
        DecodedVideoFrame superseded = m_ready.front();
        m_ready.erase(m_ready.begin());
        hold.unlock();
        m_owner.takeFrameBack(superseded);
        hold.lock();
        m_dropped.fetch_add(1, std::memory_order_relaxed);
    }
}

bool DecodedFramePool::take(int32_t nowMs, DecodedVideoFrame& out, bool force) {
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_ready.empty())
        return false;
    if (nowMs != kTakeFirst) {
        dropSuperseded(nowMs, hold);
        if (m_ready.empty())
            return false;
        const int32_t halfway = int32_t((int64_t(m_lastShownTime) + m_ready.front().time) >> 1);
        if (nowMs < halfway && !force)
            return false;
    }
    out = m_ready.front();
    m_lastShownTime = out.time;
    m_ready.erase(m_ready.begin());
    return true;
}

void DecodedFramePool::flush() {
    std::lock_guard<std::mutex> hold(m_lock);
    for (DecodedVideoFrame& frame : m_ready)
        m_owner.takeFrameBack(frame);
    m_ready.clear();
    m_lastShownTime = 0;
}

bool DecodedFramePool::hasRoom() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return int32_t(m_ready.size()) < m_capacity;
}

int32_t DecodedFramePool::lastShownTime() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lastShownTime;
}
