#include "net/stream/CacheFileMediaStream.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

CacheFileMediaStream::~CacheFileMediaStream() {
    CriticalSectionHolder hold(&m_section);
    closeFile();
}

void CacheFileMediaStream::closeFile() {
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
    m_position = 0;
}

int CacheFileMediaStream::open() {
    CriticalSectionHolder hold(&m_section);
    if (m_descriptor >= 0)
        return 1;
    const char* folder = getenv("TMPDIR");
    std::string pattern = folder != nullptr && *folder != 0 ? folder : "/tmp";
    pattern += "/cachefile-XXXXXX";
    m_descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (m_descriptor < 0)
        return 0;
    // Nameless from now on: the bytes go when the descriptor is closed.
    unlink(pattern.c_str());
    m_position = 0;
    return 1;
}

bool CacheFileMediaStream::isOpen() {
    CriticalSectionHolder hold(&m_section);
    return m_descriptor >= 0;
}

int CacheFileMediaStream::seek(int64_t offset, int whence, int64_t* position) {
    CriticalSectionHolder hold(&m_section);
    if (m_descriptor < 0) {
        *position = -1;
        return 0;
    }
    int64_t target = m_position;
    if (whence == kFromCurrent)
        target = m_position + offset;
    else if (whence == kFromStart)
        target = offset;
    else if (whence == kFromEnd) {
        int64_t end = 0;
        if (size(&end) == 0) {
            *position = m_position;
            return 0;
        }
        target = end + offset;
    }
    if (target < 0) {
        *position = m_position;
        return 0;
    }
    m_position = target;
    *position = m_position;
    return 1;
}

int CacheFileMediaStream::read(void* destination, int64_t length, int64_t* readCount) {
    CriticalSectionHolder hold(&m_section);
    *readCount = 0;
    if (m_descriptor < 0 || length < 0 || length > INT32_MAX)
        return 0;
    char* to = static_cast<char*>(destination);
    while (*readCount < length) {
        const ssize_t got = pread(m_descriptor, to + *readCount, size_t(length - *readCount), m_position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return 0;
        if (got == 0)
            break;
        *readCount += got;
        m_position += got;
    }
    return 1;
}

int CacheFileMediaStream::write(const void* source, int64_t length) {
    CriticalSectionHolder hold(&m_section);
    if (m_descriptor < 0 || length < 0)
        return 0;
    const char* from = static_cast<const char*>(source);
    int64_t written = 0;
    while (written < length) {
        const ssize_t put = pwrite(m_descriptor, from + written, size_t(length - written), m_position);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return 0;
        written += put;
        m_position += put;
    }
    return 1;
}

int CacheFileMediaStream::tell(int64_t* position) {
    CriticalSectionHolder hold(&m_section);
    if (m_descriptor < 0) {
        *position = -1;
        return 0;
    }
    *position = m_position;
    return 1;
}

int CacheFileMediaStream::size(int64_t* size) {
    CriticalSectionHolder hold(&m_section);
    struct stat status;
    if (m_descriptor < 0 || fstat(m_descriptor, &status) != 0) {
        *size = 0;
        return 0;
    }
    *size = int64_t(status.st_size);
    return 1;
}

int CacheFileMediaStream::reset() {
    CriticalSectionHolder hold(&m_section);
    if (m_descriptor < 0)
        return 1;
    closeFile();
    return open();
}
