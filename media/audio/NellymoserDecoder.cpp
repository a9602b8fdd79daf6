#include "media/audio/NellymoserDecoder.h"

#include <algorithm>
#include <cstring>

#include "media/audio/SoundRecord.h"
#include "media/audio/codecs/NellymoserCodec.h"

NellymoserDecoder::NellymoserDecoder() {
    createDecoder(&m_codec);
}

NellymoserDecoder::~NellymoserDecoder() {
    destroyDecoder(&m_codec);
}

void NellymoserDecoder::init(SoundRecord*, bool) {
    m_offset = 0;
}

int32_t NellymoserDecoder::decompress(uint8_t* destination, int32_t samples) {
    int16_t* out = reinterpret_cast<int16_t*>(destination);
    int32_t left = samples;
    while (left > 0) {
        if (m_blockPos >= kBlockSamples) {
            if (m_data == nullptr || m_sound->dataLength - m_offset < kBlockBytes)
                return 0;
            // A skip of more than a block passes over it undecoded.
            if (destination != nullptr || left <= kBlockSamples) {
                std::memset(m_block, 0, sizeof(m_block));
                NellymoserBlock block = {};
                block.samples = m_block;
                block.codedBuffer = const_cast<uint8_t*>(m_data + m_offset);
                block.bufferSize = kBlockBytes;
                decodeBlock(m_codec, &block);
            }
            m_blockPos = 0;
            m_offset += kBlockBytes;
        }
        const int32_t count = std::min(kBlockSamples - m_blockPos, left);
        if (out != nullptr) {
            std::memcpy(out, m_block + m_blockPos, size_t(count) * sizeof(int16_t));
            out += count;
        }
        m_blockPos += count;
        left -= count;
    }
    return samples;
}
