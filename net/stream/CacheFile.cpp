#include "net/stream/CacheFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

CacheFile::~CacheFile() {
    if (m_descriptor >= 0)
        close(m_descriptor);
}

bool CacheFile::open() {
    CriticalSectionHolder hold(&m_lock);
    if (m_descriptor >= 0)
        return true;
    const char* folder = getenv("TMPDIR");
    std::string pattern = folder != nullptr && *folder != 0 ? folder : "/tmp";
    pattern += "/cachefile-XXXXXX";
    m_descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (m_descriptor < 0)
        return false;
    // Nameless from now on: the bytes go when the descriptor is closed.
    unlink(pattern.c_str());
    m_position = 0;
    return true;
}

bool CacheFile::isOpen() {
    CriticalSectionHolder hold(&m_lock);
    return m_descriptor >= 0;
}

int CacheFile::seek(int64_t position) {
    CriticalSectionHolder hold(&m_lock);
    if (m_descriptor < 0 || position < 0)
        return 0;
    m_position = position;
    return 1;
}

int CacheFile::read(void* buffer, int32_t count, int32_t* readCount) {
    CriticalSectionHolder hold(&m_lock);
    *readCount = 0;
    if (m_descriptor < 0 || count < 0)
        return 0;
    char* to = static_cast<char*>(buffer);
    while (*readCount < count) {
        const ssize_t got = pread(m_descriptor, to + *readCount, size_t(count - *readCount), m_position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return 0;
        if (got == 0)
            break;
        *readCount += int32_t(got);
        m_position += got;
    }
    return 1;
}

int CacheFile::write(const void* bytes, int32_t count) {
    CriticalSectionHolder hold(&m_lock);
    if (m_descriptor < 0 || count < 0)
        return 0;
    const char* from = static_cast<const char*>(bytes);
    int32_t written = 0;
    while (written < count) {
        const ssize_t put = pwrite(m_descriptor, from + written, size_t(count - written), m_position);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return 0;
        written += int32_t(put);
        m_position += put;
    }
    return 1;
}

bool CacheFile::empty() {
    CriticalSectionHolder hold(&m_lock);
    m_position = 0;
    return m_descriptor >= 0 && ftruncate(m_descriptor, 0) == 0;
}
