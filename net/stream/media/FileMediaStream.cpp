#include "net/stream/media/FileMediaStream.h"

#include "player/util/CTFileManager.h"
#include "storage/files/ios/CTFile.h"

FileMediaStream::FileMediaStream(CTFileManager* fileManager, const ZarvoFileString& path)
    : m_path(path), m_fileManager(fileManager) {}

FileMediaStream::~FileMediaStream() {
    CriticalSectionHolder hold(&m_section);
    if (m_file != nullptr)
        m_file->close();
    m_file = nullptr;
}

int FileMediaStream::open() {
    CriticalSectionHolder hold(&m_section);
    if (m_file == nullptr)
        m_file = m_fileManager->openFile(m_path, kFileOpenRead);
    return m_file != nullptr ? 1 : 0;
}

bool FileMediaStream::isOpen() {
    CriticalSectionHolder hold(&m_section);
    return m_file != nullptr;
}

int FileMediaStream::seek(int64_t offset, int whence, int64_t* position) {
    CriticalSectionHolder hold(&m_section);
    *position = -1;
    if (m_file == nullptr)
        return 0;
    if (whence != kFromCurrent && whence != kFromStart && whence != kFromEnd) {
        *position = int64_t(m_file->getPosition());
        return 1;
    }
    uint64_t at = 0;
    const int result = m_file->seek(offset, whence, &at);
    *position = int64_t(at);
    return result != 0 ? 1 : 0;
}

int FileMediaStream::read(void* destination, int64_t length, int64_t* readCount) {
    CriticalSectionHolder hold(&m_section);
    *readCount = 0;
    if (m_file == nullptr || length < 0 || length > INT32_MAX)
        return 0;
    int32_t got = 0;
    const int result = m_file->read(destination, int32_t(length), &got);
    *readCount = got;
    return result != 0 ? 1 : 0;
}

int FileMediaStream::write(const void*, int64_t) {
    return 0;
}

int FileMediaStream::tell(int64_t* position) {
    CriticalSectionHolder hold(&m_section);
    if (m_file == nullptr) {
        *position = -1;
        return 0;
    }
    *position = int64_t(m_file->getPosition());
    return 1;
}

int FileMediaStream::size(int64_t* size) {
    CriticalSectionHolder hold(&m_section);
    uint64_t bytes = 0;
    if (m_file == nullptr || m_file->getSize(&bytes) == 0) {
        *size = 0;
        return 0;
    }
    *size = int64_t(bytes);
    return 1;
}
