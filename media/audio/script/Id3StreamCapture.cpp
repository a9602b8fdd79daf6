#include "media/audio/script/Id3StreamCapture.h"

#include <algorithm>
#include <cstring>

#include "media/audio/script/Id3Tags.h"

namespace id3 {

namespace {

constexpr size_t kHeaderBytes = 10;

// The version 2 tag's whole size from the chunk's header, 0 when the chunk
// starts with no tag of version 3 or 4.
int32_t versionTwoTagSize(const uint8_t* bytes, size_t length) {
    const int32_t size = declaredTagSize(bytes, int32_t(std::min(length, kHeaderBytes)));
    return size > 0 && (bytes[3] == 3 || bytes[3] == 4) ? size : 0;
}

}  // namespace

bool StreamCapture::take(const uint8_t* bytes, size_t length, int phase) {
    if (bytes == nullptr || length == 0)
        return false;
    bool arrived = false;
    if (!m_leadingComplete && (phase == kStart || phase == kWhole)) {
        if (m_leadingSize == 0) {
            m_leadingSize = versionTwoTagSize(bytes, length);
            m_leading.clear();
        }
        if (m_leadingSize > 0) {
            const size_t wanted = size_t(m_leadingSize) - m_leading.size();
            const size_t taken = std::min(wanted, length);
            m_leading.insert(m_leading.end(), bytes, bytes + taken);
            if (m_leading.size() == size_t(m_leadingSize)) {
                m_leadingComplete = true;
                arrived = true;
            }
        }
    }
    if ((phase == kWhole || phase == kEnd) && length >= kTrailingBlockBytes) {
        const uint8_t* block = bytes + length - kTrailingBlockBytes;
        if (std::memcmp(block, "TAG", 3) == 0) {
            arrived = arrived || m_trailing.size() != kTrailingBlockBytes;
            m_trailing.assign(block, block + kTrailingBlockBytes);
        }
    }
    return arrived;
}

void StreamCapture::clear() {
    m_leading.clear();
    m_trailing.clear();
    m_leadingSize = 0;
    m_leadingComplete = false;
}

}  // namespace id3
