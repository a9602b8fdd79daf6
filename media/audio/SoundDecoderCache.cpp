#include "media/audio/SoundDecoderCache.h"

#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundDecoderFactory.h"
#include "media/audio/SoundFormat.h"

SoundDecoderCache::SoundDecoderCache() = default;
SoundDecoderCache::~SoundDecoderCache() = default;

SoundDecoder* SoundDecoderCache::decoderFor(uint32_t soundFormat) {
    const uint32_t codec = soundformat::codec(soundFormat);
    auto found = m_decoders.find(codec);
    if (found != m_decoders.end())
        return found->second.get();
    // AAC has no decoder here; the embedded sounds' silent stand-in is not
    // a stream's.
    SoundDecoder* made = codec == soundformat::kAac ? nullptr : createSoundDecoder(codec);
    if (made == nullptr)
        return nullptr;
    return m_decoders.emplace(codec, std::unique_ptr<SoundDecoder>(made)).first->second.get();
}
