// CorePlayer: the player, one per running application. It is the hub through
// which the subsystems reach each other: it owns the stages and the loaded
// movies, the legacy value model's stacks, global objects and interned names,
// the security contexts and the managers of the later services, and it asks
// the platform for what needs the operating system through its virtual
// operations, which the platform's player (CTPlayer) supplies.
//
// The object lives in fixed-size allocator memory and registers its whole
// extent as a collector root, so the collected objects its members point to
// stay alive; members of collected types also carry the write barrier.
#pragma once

#include <cstdint>

#include "memory/GCRoot.h"
#include "memory/MemoryStatus.h"
#include "player/util/MessageQueueOwner.h"

class CTGlobals;
class ScriptAtom;
class StringRep16;
class StringRep16Host;

class CorePlayer : public TXgc::GCRoot, public TXgc::MemoryStatusListener, public MessageQueueOwner {
public:
    CorePlayer(CTGlobals* globals, TXgc::GC* gc);
    ~CorePlayer() override;

    // ---- The name table (also the string table of legacy values) ----
    // The name value (tag 5) of the table's entry for the record's text; the
    // record itself is entered when the text is new.
    ScriptAtom internName(StringRep16* text);
    // The same for a NUL-terminated UTF-16 text.
    ScriptAtom internString(const char16_t* text);
    // A legacy string value (tag 4) of 8-bit text: UTF-8 from SWF version 6
    // on, the system code page before; "" gives the shared empty record.
    ScriptAtom newStringAtom(const char* text);
    // What string records need of the player: its collector, the shared
    // empty record and the name table.
    StringRep16Host& recordHost();
    StringRep16* emptyString() const;

    // The SWF version that every version-dependent rule tests: the running
    // legacy code's, else the root movie's (23 when unknown); 0 while the
    // player is being torn down.
    int getContentVersion();

    // ---- Legacy value conversions ----
    // hint 0 default, 1 number, 2 string. 1 when the result is no object.
    int toPrimitive(ScriptAtom value, ScriptAtom* out, int hint);
    // mode 1 makes NaN the default result.
    double atomToNumber(ScriptAtom value, int mode);
    int32_t atomToInt(ScriptAtom value);
    static uint32_t doubleToUint32(double value);
    // Interned string values (tag 5).
    ScriptAtom toStringAtom(ScriptAtom value);
    ScriptAtom intToStringAtom(int32_t value);
    ScriptAtom doubleToStringAtom(double value);
    ScriptAtom cStringToStringAtom(const char* text, int swfVersion);
    // The text of a value as a string record for the content version.
    StringRep16* atomToStringRep(ScriptAtom value);

    // Defined with the legacy value model (legacy/): the boolean and 8-bit
    // text forms of a value by content version, and the version test of the
    // running code.
    bool atomToBool(ScriptAtom value);
    char* atomToCString(ScriptAtom value);
    bool isSwf8OrLater();
};
