// What the legacy loading natives (classes 301, 112, 15, the sound-file
// loader) share: the text of a value as a request takes it, the refusal of
// "asfunction:" URLs, and the completion that queues a request its check
// (URLRequestCheck) allowed.
#pragma once

#include <cstdint>
#include <string>

#include "legacy/ScriptAtom.h"
#include "net/UrlAccessCheck.h"
#include "player/url/URLRequestCheck.h"

class CorePlayer;
class ScriptObject;
class URLRequest;

// The 8-bit text of a value (CorePlayer::atomToCString).
std::string eightBitText(CorePlayer* player, ScriptAtom value);

// "asfunction:" in any ASCII case: such a URL is never requested.
bool isAsFunctionUrl(const char* url);

// Sets "loaded" (false), "_bytesLoaded" (0) and "_bytesTotal" (undefined)
// on the object a load fills, each with member flags 3.
void resetLoadProgressMembers(CorePlayer* player, ScriptObject* target);

// The completion that queues an allowed request (a refused one goes).
void queueRequestWhenAllowed(UrlAccessCheck& check, int32_t verdict);
