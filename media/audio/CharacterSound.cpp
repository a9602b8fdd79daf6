#include "media/audio/CharacterSound.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "content/parsing/RefCountedBuffer.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "media/audio/SoundDecoderFactory.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"

namespace {

// The format byte and the sample count.
constexpr int32_t kSoundHeaderBytes = 5;
// MP3 data starts with the signed count of samples to skip.
constexpr int32_t kSeekLatencyBytes = 2;

uint32_t readUI32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

bool readSoundCharacter(SCharacter* character, SoundRecord& record, RefCountedBuffer** buffer) {
    RefCountedBuffer* bytes = character->movie()->parser().buffer();
    if (bytes == nullptr)
        return false;
    const int32_t start = character->dataPosition();
    const int32_t end = std::min(start + character->dataLength(), bytes->length);
    if (start < 0 || end - start < kSoundHeaderBytes)
        return false;
    const uint8_t* p = bytes->data + start;
    record.reset();
    record.format = p[0];
    record.sampleCount = int32_t(std::min<uint32_t>(readUI32(p + 1), SoundRecord::kUnknownSampleCount - 1));
    int32_t dataStart = start + kSoundHeaderBytes;
    if (soundformat::codec(uint32_t(record.format)) == soundformat::kMp3 &&
        end - dataStart >= kSeekLatencyBytes) {
        record.seekLatency = int16_t(uint16_t(bytes->data[dataStart] | bytes->data[dataStart + 1] << 8));
        record.seekLatency = std::max(record.seekLatency, 0);
        dataStart += kSeekLatencyBytes;
    }
    record.data = bytes->data + dataStart;
    record.dataLength = end - dataStart;
    record.dataOwner = bytes;
    soundDuration(&record);
    bytes->retain();
    *buffer = bytes;
    return true;
}

SoundRecord* CharacterSound::of(SCharacter* character) {
    if (character == nullptr || character->kind() != SCharacter::kSound)
        return nullptr;
    if (character->sound() == nullptr) {
        std::unique_ptr<CharacterSound> sound(new CharacterSound());
        if (!readSoundCharacter(character, sound->record, &sound->m_buffer))
            return nullptr;
        character->setSound(std::move(sound));
    }
    return &character->sound()->record;
}

CharacterSound::~CharacterSound() {
    RefCountedBuffer::release(m_buffer);
}
