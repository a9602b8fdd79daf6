// The sound record of a sound character (DefineSound): the format byte, the
// sample count and the sound's data, which stays in the content's bytes;
// MP3 data starts with its seek latency. The record's sample count is
// lowered to what the data holds.
#pragma once

class RefCountedBuffer;
class SCharacter;
struct SoundRecord;

// False when the character's bytes are too short for the header. The
// record's data lies in `*buffer`, retained for the caller, who releases
// it once nothing reads the record any more.
bool readSoundCharacter(SCharacter* character, SoundRecord& record, RefCountedBuffer** buffer);
