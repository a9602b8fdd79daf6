// LegacySoundRecord: the native record of a legacy sound object (kind 9):
// what it plays (a clip's sounds by target path, a library sound by id, or
// a sound file loaded for it as a movie at its load id) and the ID3 data
// of a loaded file. The object's native-data destructor deletes the
// record, stopping and unloading that file's movie while the object's
// player lives.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/audio/script/Id3StreamCapture.h"

class CorePlayer;
class ScriptObject;
class ScriptPlayer;
class SecurityContext;

struct LegacySoundRecord {
    LegacySoundRecord() = default;
    LegacySoundRecord(const LegacySoundRecord&) = delete;
    LegacySoundRecord& operator=(const LegacySoundRecord&) = delete;

    // The movie loaded for the record, or null.
    ScriptPlayer* loadedMovie(CorePlayer* player) const;
    // Stops and unloads the loaded movie and forgets its ID3 data.
    void dropLoadedMovie(CorePlayer* player);

    // The clip whose sounds the object controls; empty: the player's.
    std::string targetPath;
    // The attached library sound; -1 none; kLoadingSoundId while a file
    // loads.
    int32_t soundId = -1;
    // The level of the movie that holds the loaded file; -1 none.
    int32_t loadId = -1;
    // A loaded file's ID3 tags, as far as they arrived.
    id3::StreamCapture id3;
    bool checkPolicyFile = false;
    // The position counter in 44.1 kHz samples: the channels the object
    // starts (and its streamed file's) keep it from the output thread; the
    // object's own counter takes it when read.
    std::shared_ptr<std::atomic<int64_t>> position = std::make_shared<std::atomic<int64_t>>(0);

    static constexpr int32_t kLoadingSoundId = 1;
};

// The native-data destructor of sound objects (the player is the object's
// host, while there is one).
void deleteLegacySoundRecord(ScriptObject* object, void* record);
// The record of a sound object, or null for any other object.
LegacySoundRecord* legacySoundRecordOf(ScriptObject* sound);

// The load flags of a sound file, and the bit of a streaming one.
constexpr uint32_t kSoundFileLoadFlags = 0x1100;
constexpr uint32_t kStreamingSoundLoadFlag = 0x800;

// Opens the URL stream that loads a sound file into a content of the
// sound's own (numbered by its record's load id at the stream's start),
// with the load flags, for `context`, and starts it. The content tells the
// sound "onLoad" with the outcome.
void loadSoundFile(CorePlayer* player, const char* url, ScriptObject* sound, uint32_t flags,
                   SecurityContext* context);
// Collects the ID3 tags of the sound's file as its bytes pass: phase 2 a
// chunk from the start (the version 2 tag), 3 the whole file (both tags),
// 4 the last 128 bytes so far (the version 1 block). A sound whose
// prototype has "id3" hears "onID3" (true) when a tag became whole.
void collectSoundFileId3(CorePlayer* player, ScriptObject* sound, const uint8_t* bytes, size_t length,
                         int phase);
// Checks the policy file of the sound file's URL first: the file loads
// (into the record's load id at that time) once the check allows it.
void loadSoundFileAfterPolicyCheck(CorePlayer* player, const char* url, ScriptObject* sound, uint32_t flags,
                                   SecurityContext* context);
