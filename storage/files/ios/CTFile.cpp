#include "storage/files/ios/CTFile.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "player/util/CTFileManager.h"

CTFile::CTFile(CTFileManager* manager, int descriptor, const ZarvoFileString& path)
    : m_manager(manager), m_descriptor(descriptor), m_path(path) {
    const off_t end = lseek(m_descriptor, 0, SEEK_END);
    m_size = end > 0 ? uint64_t(end) : 0;
    m_handleOffset = m_size;
}

CTFile::~CTFile() {
    ::close(m_descriptor);
    if (m_deleteOnClose != 0)
        unlink(m_path.getUTF8());
}

int CTFile::getSize(uint64_t* size) const {
    *size = m_size;
    return 1;
}

int CTFile::size(int64_t* size) {
    *size = int64_t(m_size);
    return 1;
}

int CTFile::seek(int64_t offset, int whence, uint64_t* position) {
    const uint64_t base = whence == 1 ? 0 : whence == 2 ? m_size : m_position;
    const bool fails = offset < 0 ? uint64_t(-(offset + 1)) + 1 > base : base > INT64_MAX - uint64_t(offset);
    if (fails) {
        m_lastError = kFileErrorIO;
        m_position = 0;
        *position = 0;
        return 0;
    }
    m_lastError = 0;
    m_position = offset < 0 ? base - (uint64_t(-(offset + 1)) + 1) : base + uint64_t(offset);
    *position = m_position;
    return 1;
}

bool CTFile::moveHandleTo(uint64_t position) {
    if (position > uint64_t(INT64_MAX) || lseek(m_descriptor, off_t(position), SEEK_SET) < 0)
        return false;
    m_handleOffset = position;
    return true;
}

int32_t CTFile::failWith(int error) {
    m_lastError = fileErrorFromErrno(error);
    return 0;
}

int CTFile::read(void* buffer, int32_t count, int32_t* got) {
    const int32_t previousError = m_lastError;
    m_lastError = 0;
    *got = 0;
    if (m_position >= m_size || count <= 0)
        return 1;
    if ((previousError != 0 || m_handleOffset != m_position) && !moveHandleTo(m_position))
        return failWith(errno);
    auto* next = static_cast<char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const ssize_t done = ::read(m_descriptor, next + total, size_t(count - total));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return failWith(errno);
        if (done == 0)
            break;
        total += int32_t(done);
    }
    m_position += uint64_t(total);
    m_handleOffset += uint64_t(total);
    *got = total;
    return 1;
}

int32_t CTFile::write(const void* bytes, int32_t count) {
    m_lastError = 0;
    if (count < 0)
        return 0;
    if (m_size < m_position) {
        // The gap up to the position reads as zero bytes.
        if (ftruncate(m_descriptor, off_t(m_position)) != 0)
            return failWith(errno);
        m_size = m_position;
    }
    if (m_handleOffset != m_position && !moveHandleTo(m_position))
        return failWith(errno);
    const auto* next = static_cast<const char*>(bytes);
    int32_t written = 0;
    while (written < count) {
        const ssize_t done = ::write(m_descriptor, next + written, size_t(count - written));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0) {
            // What was written stays; the position and size follow it.
            const int error = errno;
            m_position += uint64_t(written);
            m_handleOffset = m_position;
            if (m_position > m_size)
                m_size = m_position;
            return failWith(error);
        }
        written += int32_t(done);
    }
    m_position += uint64_t(count);
    const off_t end = lseek(m_descriptor, 0, SEEK_END);
    m_size = end > 0 ? uint64_t(end) : m_size;
    m_handleOffset = m_size;
    return count;
}

int32_t CTFile::append(const void* bytes, int32_t count) {
    m_position = m_size;
    m_handleOffset = m_size;
    if (!moveHandleTo(m_size))
        return failWith(errno);
    return write(bytes, count);
}

int CTFile::truncate() {
    if (m_position > uint64_t(INT64_MAX) || ftruncate(m_descriptor, off_t(m_position)) != 0)
        return failWith(errno);
    m_size = m_position;
    m_handleOffset = m_position;
    return moveHandleTo(m_position) ? 1 : failWith(errno);
}

int CTFile::flush() {
    if (fsync(m_descriptor) != 0)
        return failWith(errno);
    return 1;
}

bool CTFile::volumeHasRoom() {
    double freeBytes = 0;
    double totalBytes = 0;
    if (m_manager->getSpace(m_path, &freeBytes, &totalBytes) == 0)
        return false;
    return freeBytes > totalBytes / 100;
}

int32_t CTFile::writeChecked(const void* bytes, int32_t count) {
    if (!volumeHasRoom()) {
        m_lastError = kFileErrorNoSpace;
        return 0;
    }
    return write(bytes, count);
}

int32_t CTFile::appendChecked(const void* bytes, int32_t count) {
    if (!volumeHasRoom()) {
        m_lastError = kFileErrorNoSpace;
        return 0;
    }
    return append(bytes, count);
}
