#include "legacy/natives/SoundId3.h"

#include <cstring>
#include <string>

#include "content/SCharacter.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacySoundRecord.h"
#include "media/audio/CharacterSound.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/script/Id3Tags.h"
#include "player/CorePlayer.h"

namespace {

constexpr int32_t kTrailingTagBytes = 128;

// The text of a fixed field: up to its first zero byte.
std::string fieldText(const uint8_t* block, int32_t first, int32_t length) {
    const char* start = reinterpret_cast<const char*>(block + first);
    return std::string(start, strnlen(start, size_t(length)));
}

// The frames that also stand under a version 1 name.
constexpr struct {
    const char* frame;
    const char* member;
} kFrameMembers[] = {
    {"TALB", "album"},    {"TCON", "genre"}, {"TPE1", "artist"},
    {"TIT2", "songname"}, {"TYER", "year"},  {"TRCK", "track"},
};

// The library sound's MP3 bytes, or null.
const SoundRecord* mp3Of(SCharacter* character) {
    const SoundRecord* sound = character != nullptr ? CharacterSound::of(character) : nullptr;
    if (sound == nullptr || sound->data == nullptr ||
        soundformat::codec(uint32_t(sound->format)) != soundformat::kMp3 ||
        sound->dataLength < kTrailingTagBytes)
        return nullptr;
    return sound;
}

void setTextMember(CorePlayer* player, ScriptObject* object, const std::string& name,
                   const std::string& text) {
    ScriptAtom value;
    value.setCString(player, text.c_str(), player->getContentVersion());
    object->setMember(player->cStringToStringAtom(name.c_str(), player->getContentVersion()), value, 0);
}

}  // namespace

std::vector<Id3Member> id3v1Members(const uint8_t* block) {
    std::vector<Id3Member> members = {
        {"songname", fieldText(block, 3, 30)},
        {"artist", fieldText(block, 33, 30)},
        {"album", fieldText(block, 63, 30)},
        {"year", fieldText(block, 93, 4)},
    };
    // A zero at byte 125 marks a 28-byte comment followed by a track.
    const bool hasTrack = block[125] == 0;
    std::string comment = fieldText(block, 97, hasTrack ? 28 : 30);
    while (!comment.empty() && strchr("\t\n\r ", comment.back()) != nullptr)
        comment.pop_back();
    members.push_back({"comment", comment});
    if (hasTrack)
        members.push_back({"track", std::to_string(block[126])});
    members.push_back({"genre", std::to_string(block[127])});
    return members;
}

std::vector<Id3Member> id3v2Members(const uint8_t* bytes, int32_t length) {
    std::vector<id3::Field> fields;
    id3::readLeadingTag(bytes, length, fields);
    std::vector<Id3Member> members;
    for (const id3::Field& field : fields) {
        if (field.name == "COMM") {
            members.push_back({"comment", field.text, true});
            continue;
        }
        for (const auto& pair : kFrameMembers) {
            if (field.name == pair.frame)
                members.push_back({pair.member, field.text});
        }
        members.push_back({field.name, field.text});
    }
    return members;
}

void answerId3(NativeCallInfo* call, const LegacySoundRecord* record, SCharacter* soundCharacter) {
    CorePlayer* player = call->player;
    const SoundRecord* mp3 = mp3Of(soundCharacter);
    std::vector<Id3Member> members;
    const std::vector<uint8_t>& trailing = record->id3.trailing();
    const std::vector<uint8_t>& leading = record->id3.leading();
    if (trailing.size() == size_t(kTrailingTagBytes))
        members = id3v1Members(trailing.data());
    else if (mp3 != nullptr && id3::hasTrailingTag(mp3->data, mp3->dataLength))
        members = id3v1Members(mp3->data + mp3->dataLength - kTrailingTagBytes);
    std::vector<Id3Member> frames;
    if (mp3 != nullptr && id3::leadingTagSize(mp3->data, mp3->dataLength) > 0)
        frames = id3v2Members(mp3->data, mp3->dataLength);
    else if (!leading.empty() && id3::leadingTagSize(leading.data(), int32_t(leading.size())) > 0)
        frames = id3v2Members(leading.data(), int32_t(leading.size()));
    if (members.empty() && frames.empty())
        return;
    call->result.setNewObject(player);
    ScriptObject* object = call->result.objectValue();
    for (const Id3Member& member : members)
        setTextMember(player, object, member.name, member.text);
    ScriptObject* comments = nullptr;
    for (const Id3Member& frame : frames) {
        setTextMember(player, object, frame.name, frame.text);
        if (!frame.comment)
            continue;
        if (comments == nullptr) {
            ScriptAtom array;
            array.setNewArray(player);
            comments = array.objectValue();
            object->setMemberByName("COMM", array, 0);
        }
        ScriptAtom text;
        text.setCString(player, frame.text.c_str(), player->getContentVersion());
        comments->pushElement(text, 0);
    }
}
