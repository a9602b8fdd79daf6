#include "player/util/FileDataStream.h"

#include <algorithm>

#include "net/stream/CacheFileMediaStream.h"

FileDataStream::FileDataStream() : m_file(std::make_unique<CacheFileMediaStream>()) {
    m_file->open();
}

FileDataStream::~FileDataStream() = default;

bool FileDataStream::isOpen() const {
    return m_file->isOpen();
}

int FileDataStream::write(const void* data, int32_t n) {
    if (n == 0)
        return 1;
    int64_t at = 0;
    if (m_file->seek(m_writePosition, MediaByteStream::kFromStart, &at) == 0)
        return 0;
    // A write the file refused leaves the position where it was, so readers
    // never meet bytes that were not stored.
    const int written = m_file->write(data, n);
    if (written != 0)
        m_writePosition += n;
    return written;
}

int FileDataStream::skip(int32_t n) {
    m_readPosition = std::min(m_readPosition + n, m_writePosition);
    return 1;
}

int32_t FileDataStream::read(void* destination, int32_t n, bool peek) {
    int64_t at = 0;
    if (destination == nullptr || n <= 0 || m_file->seek(m_readPosition, MediaByteStream::kFromStart, &at) == 0)
        return 0;
    n = int32_t(std::min<int64_t>(n, m_writePosition - m_readPosition));
    int64_t count = 0;
    if (m_file->read(destination, n, &count) == 0)
        return 0;
    if (!peek)
        m_readPosition += count;
    return int32_t(count);
}

void FileDataStream::reset() {
    m_readPosition = 0;
    m_writePosition = 0;
    m_file->reset();
}

void FileDataStream::seek(int64_t position) {
    if (position >= 0 && position <= m_writePosition)
        m_readPosition = position;
}
