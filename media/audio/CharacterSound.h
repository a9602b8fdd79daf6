// The sound of a sound character (DefineSound): the format byte, the sample
// count and the sound's data, which stays in the content's bytes; MP3 data
// starts with its seek latency. The record's sample count is lowered to
// what the data holds.
//
// Script Sounds bound to the character copy its record (readSoundCharacter);
// the timeline's event sounds all play the one record the character keeps
// (CharacterSound), so that a sync-stop or no-multiple start finds the
// channels already playing that character.
#pragma once

#include "media/audio/SoundRecord.h"

class RefCountedBuffer;
class SCharacter;

// False when the character's bytes are too short for the header. The
// record's data lies in `*buffer`, retained for the caller, who releases
// it once nothing reads the record any more.
bool readSoundCharacter(SCharacter* character, SoundRecord& record, RefCountedBuffer** buffer);

class CharacterSound {
public:
    // The character's record, read on its first use and kept by the
    // character; null when the character is not a sound or its bytes are
    // too short.
    static SoundRecord* of(SCharacter* character);

    CharacterSound(const CharacterSound&) = delete;
    CharacterSound& operator=(const CharacterSound&) = delete;
    // Releases the content's bytes the record points into.
    ~CharacterSound();

    SoundRecord record;

private:
    CharacterSound() = default;

    RefCountedBuffer* m_buffer = nullptr;
};
