// The legacy FileReference objects the engine makes itself: those a legacy
// FileReferenceList's dialog chose, and the end of an object's record.
#pragma once

#include <string>

class CorePlayer;
class LegacyFileReference;
class ScriptObject;

// A new legacy FileReference object (of the global class "FileReference"
// when there is one) with its native properties and a record for the file
// at `path` (UTF-8); null when it cannot be made.
ScriptObject* newChosenLegacyFileReference(CorePlayer* player, const std::string& path);
// The record goes before its object: the object keeps no pointer to it.
void forgetLegacyRecord(LegacyFileReference* record);
