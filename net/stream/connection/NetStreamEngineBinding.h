// The tie between a legacy NetStream object and its stream engine: the
// engine is the object's native data, torn down by the object's native-data
// destructor (or earlier by the script object that owns both).
#pragma once

#include <cstdint>

class NetStreamEngine;
class ScriptObject;

// The legacy object kind of a NetStream whose native data is its engine.
constexpr uint8_t kObjectKindNetStream = 16;

// `engine` (owned from now on) becomes the native data of `legacy`, with
// destroyNetStreamEngine as its destructor.
void bindNetStreamEngine(ScriptObject* legacy, NetStreamEngine* engine);
// Nothing for null native data; otherwise deletes the engine and leaves the
// legacy object without kind, native data or destructor.
void destroyNetStreamEngine(ScriptObject* legacy, void* nativeData);
