// The display-node properties the movie-clip and button natives share:
// tab index, cache as bitmap, blend mode and filters, read and written the
// same way for both.
#pragma once

class SObject;
struct NativeCallInfo;

namespace ClipNodeProperties {

// Undefined for -1 (none), else the number.
void readTabIndex(NativeCallInfo* call, SObject* node);
// Null and undefined store -1.
void writeTabIndex(NativeCallInfo* call, SObject* node);
void readCacheAsBitmap(NativeCallInfo* call, SObject* node);
void writeCacheAsBitmap(NativeCallInfo* call, SObject* node);
// The mode's name for codes 1..15, else nothing.
void readBlendMode(NativeCallInfo* call, SObject* node);
// A name or number; a changed mode redraws the node.
void writeBlendMode(NativeCallInfo* call, SObject* node);
// The filter list as a new array of legacy filter objects, and a new list
// from the filter objects of an array.
void readFilters(NativeCallInfo* call, SObject* node);
void writeFilters(NativeCallInfo* call, SObject* node);

// A script write changed the node: it is redrawn and, for SWF 9 and later
// content, no longer moved by its timeline.
void markScriptWrite(SObject* node);

}  // namespace ClipNodeProperties
