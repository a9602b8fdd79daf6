// What the legacy filter dispatchers (classes 1101 to 1112) share: the
// object kinds of the nine filter records, the filter record a legacy
// object carries, the conversions and clamps every filter applies to a
// written value, and the walk of a dispatcher call (construction, or one
// accessor inside the class's range).
#pragma once

#include <cstdint>

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptAtom.h"

class CorePlayer;
class DisplayFilter;
class ScriptObject;

// ---- Kinds ----
// The legacy object kind (28..36) of a filter record's type; 0 for a type
// no legacy class shows.
uint8_t legacyKindOfFilter(const DisplayFilter& filter);
bool isLegacyFilterKind(uint8_t kind);
// The filter record of a legacy filter object (kinds 28..36 with a record),
// else null.
DisplayFilter* legacyFilterOf(ScriptAtom value);
// The destructor legacy filter objects give their record.
void destroyLegacyFilterRecord(ScriptObject* object, void* record);
// The object takes the filter (owned from now on) and its kind.
void attachLegacyFilter(ScriptObject* object, DisplayFilter* filter);

// ---- Value conversions of writes ----
// The colour word with its 24 colour bits replaced (the alpha byte kept).
uint32_t withColorBits(uint32_t word, int32_t color);
// The colour word with its alpha byte from an alpha of 0..1: below 0 gives
// 0, above 1 gives 255, otherwise the integer part of alpha × 255.
uint32_t withAlphaFraction(uint32_t word, double alpha);
// A blur size: limited to 0..255, NaN kept.
double clampBlurSize(double value);
// Strength as 8.8 fixed point: int(value × 256) limited to 0..65280.
int32_t strengthFixed(double value);
// Quality passes limited to 0..15.
int32_t clampQuality(int32_t value);

// ---- Answers ----
void setResultColor(NativeCallInfo* call, uint32_t word);
void setResultAlpha(NativeCallInfo* call, uint32_t word);
void setResultNumber(NativeCallInfo* call, double value);

// ---- One filter class ----
// How a filter class's dispatcher is described: its accessors are fields
// read at odd indices 1, 3, ... and written at the following even index
// (field k at indices 2k + 1 and 2k + 2), its constructor reads fields in
// order from the arguments until the first one that is absent.
struct LegacyFilterClass {
    // The kind of the objects the class makes and serves.
    uint8_t kind;
    // The fields in accessor order.
    const int32_t* accessorFields;
    int32_t accessorCount;
    // The fields in constructor argument order.
    const int32_t* constructorFields;
    int32_t constructorCount;
    // A new filter record with the defaults of the class.
    DisplayFilter* (*makeDefault)();
    // Writes `value` into `field` of the record (the clamps of the field).
    void (*writeField)(NativeCallInfo* call, DisplayFilter& filter, int32_t field, ScriptAtom value);
    // Answers `field` of the record into call->result.
    void (*readField)(NativeCallInfo* call, const DisplayFilter& filter, int32_t field);
    // Runs after the constructor's fields (null: nothing more).
    void (*finishConstruction)(NativeCallInfo* call, DisplayFilter& filter);
};

// Index 0 with the construct flag builds the record (the class's defaults)
// from the arguments; any other index inside the accessor range reads or
// writes a field of a this object of the class's kind. Anything else does
// nothing.
void dispatchLegacyFilter(NativeCallInfo* call, const LegacyFilterClass& filterClass);
// The two halves: fills `record` (owned from now on) from the arguments
// and gives it to the this object with the record's kind; reads or writes
// the field of an accessor index of `filter`.
void constructLegacyFilter(NativeCallInfo* call, const LegacyFilterClass& filterClass, DisplayFilter* record);
void accessLegacyFilter(NativeCallInfo* call, const LegacyFilterClass& filterClass, DisplayFilter& filter);
