#include "platform/ioskit/FileContents.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ioskit {

bool readFileContents(const std::string& path, std::string& bytes) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status;
    bool read = fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
                uint64_t(status.st_size) <= kMaxFileContentsBytes;
    std::string contents;
    if (read) {
        contents.resize(size_t(status.st_size));
        size_t done = 0;
        while (read && done < contents.size()) {
            const ssize_t count = ::read(file, contents.data() + done, contents.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                read = false;
            else
                done += size_t(count);
        }
    }
    close(file);
    if (read)
        bytes = std::move(contents);
    return read;
}

}  // namespace ioskit
