#include "content/SCharacter.h"

#include "content/ScriptPlayer.h"
#include "memory/GCBase.h"

SCharacter* SCharacter::create(ScriptPlayer* movie, uint16_t id, uint8_t kind, uint16_t tagCode) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(movie);
    return new (gc, TXgc::gcFlagHasPointers) SCharacter(movie, id, kind, tagCode);
}
