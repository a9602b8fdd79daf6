// The "id3" object of a legacy sound: the ID3 version 1 block and the
// version 2 frames of its MP3 data (a library sound's, or a loaded file's
// collected tags), the version 2 frames overriding the version 1 fields of
// the same names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NativeCallInfo;
class SCharacter;
struct LegacySoundRecord;

// Sets call->result to the object; undefined when there is no tag.
void answerId3(NativeCallInfo* call, const LegacySoundRecord* record, SCharacter* soundCharacter);

// The ID3 fields by their legacy member names, in the order they are set.
struct Id3Member {
    std::string name;
    std::string text;
    // A comment frame, also appended to the "COMM" array.
    bool comment = false;
};
// The members of a version 1 block (128 bytes starting "TAG").
std::vector<Id3Member> id3v1Members(const uint8_t* block);
// The members of the version 2 tag the bytes start with.
std::vector<Id3Member> id3v2Members(const uint8_t* bytes, int32_t length);
