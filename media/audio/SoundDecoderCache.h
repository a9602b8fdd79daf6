// SoundDecoderCache: a stream component's movie-sound decoders, one per
// sound format (codec bits), made on first use and kept while the component
// lives, so that a stream switching formats back and forth keeps each
// decoder's state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class SoundDecoder;

class SoundDecoderCache {
public:
    SoundDecoderCache();
    ~SoundDecoderCache();
    SoundDecoderCache(const SoundDecoderCache&) = delete;
    SoundDecoderCache& operator=(const SoundDecoderCache&) = delete;

    // The decoder of the format's codec; null for a codec without one (AAC).
    SoundDecoder* decoderFor(uint32_t soundFormat);

private:
    std::map<uint32_t, std::unique_ptr<SoundDecoder>> m_decoders;
};
