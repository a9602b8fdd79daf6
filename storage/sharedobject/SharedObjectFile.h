// The shared-object file: record 2 (signature "TCSO", version, reserved word,
// the object's name and its data section) and, for a file under a shortened
// path, record 3 with the full relative path. All numbers big-endian; both
// records use the long header.
#pragma once

#include <cstdint>

class Amf0Serializer;
class CTFileManager;
class PlayerSharedObject;

// Builds the object's file image in the serializer's buffer; answers its
// length. *empty tells whether no property was written.
int32_t writeSharedObjectFile(PlayerSharedObject& object, Amf0Serializer& serializer, bool* empty);
// Interprets a whole file image for the object: false (the object keeps
// empty data) for a file of under 10 bytes, a first record of another type
// or one running past the end, a bad signature or version, or another name.
bool readSharedObjectImage(PlayerSharedObject& object, const uint8_t* bytes, int32_t length);
// Reads the object's existing file (else the old-location file, which is
// then migrated: written anew and deleted).
void readSharedObjectFile(PlayerSharedObject& object, const char* unescapedOldLocationFile);
// Writes the image through a temporary file (the target's name with its
// last two characters made "xx"): written, synced, renamed over the target,
// the folder synced, so a crash leaves the old file or the new one. An
// empty image deletes the files instead. False when nothing could be
// written; the target is then unchanged.
bool storeSharedObjectFile(PlayerSharedObject& object, const uint8_t* bytes, int32_t length, bool empty);
// Whether the image's record 3 holds exactly that full path (records of
// other types are skipped by their length).
bool sharedObjectImageHasFullPath(const uint8_t* bytes, int32_t length, const char* fullPath);
bool sharedObjectFileHasFullPath(CTFileManager& files, const char* path, const char* fullPath);
