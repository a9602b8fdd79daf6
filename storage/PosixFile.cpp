#include "storage/PosixFile.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

int32_t PosixFile::write(const void* bytes, int32_t count) {
    const char* next = static_cast<const char*>(bytes);
    int32_t written = 0;
    while (written < count) {
        const ssize_t done = ::write(m_descriptor, next + written, size_t(count - written));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        written += int32_t(done);
    }
    return written;
}

int PosixFile::read(void* buffer, int32_t count, int32_t* readCount) {
    char* next = static_cast<char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const ssize_t done = ::read(m_descriptor, next + total, size_t(count - total));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return 0;
        if (done == 0)
            break;
        total += int32_t(done);
    }
    *readCount = total;
    return 1;
}

int PosixFile::size(int64_t* size) {
    struct stat status;
    if (fstat(m_descriptor, &status) != 0)
        return 0;
    *size = status.st_size;
    return 1;
}

void PosixFile::close() {
    ::close(m_descriptor);
    delete this;
}
