// The VM's own message texts for its error ids (ErrorIds.h), and the search
// that the core and the player both use on tables of this shape.
//
// A table is a list of {id, text index} pairs sorted by id, plus one row of
// texts per language, indexed by the text index. The VM has one language
// row, English, at index 0. The player keeps its own table of the same shape
// and searches it first.
#pragma once

#include <cstdint>

namespace Nerith {

class AvmCore;
class String;

struct MessageIdEntry {
    int32_t id;
    int32_t textIndex;
};

constexpr int32_t kVmMessageCount = 165;
constexpr int32_t kVmMessageLanguageCount = 1;

extern const MessageIdEntry kVmMessageIds[kVmMessageCount];
// UTF-8 texts; each is a template in which %1, %2 and %3 stand for the
// arguments (AvmCore::formatErrorMessage).
extern const char* const kVmMessageTexts[kVmMessageLanguageCount][kVmMessageCount];

// The text of `id` from `row` as a string, or null when the sorted `table`
// of `count` entries lacks the id.
String* findMessageText(AvmCore* core, int32_t id, const MessageIdEntry* table, const char* const* row,
                        int32_t count);

}  // namespace Nerith
