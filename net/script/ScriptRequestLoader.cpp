#include "net/script/ScriptRequestLoader.h"

#include <cstring>

void ScriptRequestLoader::setDigest(const uint8_t* digest) {
    m_hasDigest = digest != nullptr;
    if (m_hasDigest)
        std::memcpy(m_digest, digest, sizeof(m_digest));
}
