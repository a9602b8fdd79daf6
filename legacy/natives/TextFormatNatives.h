// What TextFormat objects share with the other text natives: preparing an
// object as a TextFormat and reaching its format record.
#pragma once

struct NativeCallInfo;
class ScriptObject;
struct TextFormatData;

// Kind 18, the property list of the content's version on its prototype and
// its own "getTextExtent" function.
void initTextFormatObject(const NativeCallInfo* call, ScriptObject* object);
// The object takes the record (freed with it).
void giveTextFormatRecord(ScriptObject* object, TextFormatData* record);
// The record of a TextFormat object; null for any other object.
TextFormatData* textFormatRecordOf(ScriptObject* object);
