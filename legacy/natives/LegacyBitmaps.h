// The pixel store behind legacy bitmap data objects (kind 27, native data a
// BitmapDataImpl the object holds one reference of), shared by the bitmap
// data, filter and drawing natives.
#pragma once

#include "legacy/ScriptAtom.h"

class BitmapDataImpl;
class ScriptObject;
struct NativeCallInfo;

// The implementation of a legacy bitmap data object, or the pixel record
// shown by a clip (a movie clip value or a target path) whose character is
// a bitmap; else null. `prepare` materializes a pending decoded source
// first.
BitmapDataImpl* legacyBitmapOf(NativeCallInfo* call, ScriptAtom value, bool prepare);
// The object takes the implementation (one reference, handed over) as a
// kind-27 object: the collector counts its pixels while the object holds
// them.
void adoptLegacyBitmap(ScriptObject* object, BitmapDataImpl* impl);
// A new "zarvo.display.BitmapData" object (constructed as (1, 1) by its
// dotted path) that holds a reference of `impl` in place of its own; a
// constructed value that is no bitmap data object is answered as it is,
// undefined when the path names no constructor.
ScriptAtom newLegacyBitmapDataObject(NativeCallInfo* call, BitmapDataImpl* impl);
