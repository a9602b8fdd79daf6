#include "net/stream/MediaByteStream.h"

int MediaByteStream::acquire(int restore) {
    m_section.enter();
    if (restore != 1)
        return 1;
    int64_t position = 0;
    const int64_t saved = m_savedPosition.load(std::memory_order_relaxed);
    if (saved != kNoSavedPosition)
        return seek(saved, kFromStart, &position);
    if (tell(&position) == 0)
        return 0;
    m_savedPosition.store(position, std::memory_order_relaxed);
    return 1;
}

int MediaByteStream::release(int save) {
    int result = 1;
    if (save == 1) {
        int64_t position = 0;
        result = tell(&position);
        if (result != 0)
            m_savedPosition.store(position, std::memory_order_relaxed);
    }
    m_section.untrack();
    m_section.unlock();
    return result;
}
