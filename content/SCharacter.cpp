#include "content/SCharacter.h"

#include <cstring>
#include <utility>

#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/bitmapdata/BitmapDataUse.h"
#include "media/audio/CharacterSound.h"
#include "memory/GCBase.h"
#include "memory/SystemMalloc.h"
#include "render/bitmap/SBitmapCore.h"

SCharacter* SCharacter::create(ScriptPlayer* movie, uint16_t id, uint8_t kind, uint16_t tagCode) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(movie);
    return new (gc, TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize) SCharacter(movie, id, kind, tagCode);
}

SCharacter::SCharacter(ScriptPlayer* movie, uint16_t id, uint8_t kind, uint16_t tagCode)
    : m_movie(movie), m_id(id), m_kind(kind), m_tagCode(tagCode) {}

SCharacter::~SCharacter() {
    setBitmapUse(nullptr);
    clearGeometryCache();
    TXgc::systemFree(m_exportName);
    TXgc::systemFree(videoFrames);
}

SRECT SCharacter::getScale9Grid() const {
    if (scalingGrid.length <= 0 || m_movie == nullptr)
        return SRECT::empty();
    const SwfStreamParser& source = m_movie->parser();
    const int32_t available = source.bufferLength();
    if (scalingGrid.position < 0 || scalingGrid.position > available ||
        available - scalingGrid.position < scalingGrid.length)
        return SRECT::empty();
    SwfStreamParser in;
    const int32_t end = scalingGrid.position + scalingGrid.length;
    in.attachShared(source, scalingGrid.position, end);
    in.position = scalingGrid.position;
    in.end = end;
    SRECT grid;
    in.getRect(grid);
    if (in.overrun || in.position > in.end)
        return SRECT::empty();
    return grid;
}

void SCharacter::setBitmapCore(std::unique_ptr<SBitmapCore> core) {
    m_bitmapCore = std::move(core);
}

void SCharacter::setBitmapUse(std::unique_ptr<BitmapDataUse> use) {
    if (m_bitmapUse)
        m_bitmapUse->release();
    m_bitmapUse = std::move(use);
}

void SCharacter::setSound(std::unique_ptr<CharacterSound> sound) {
    m_sound = std::move(sound);
}

void SCharacter::setExportName(const char* name) {
    TXgc::systemFree(m_exportName);
    m_exportName = nullptr;
    if (name != nullptr) {
        const size_t size = std::strlen(name) + 1;
        m_exportName = static_cast<char*>(TXgc::systemMalloc(size));
        std::memcpy(m_exportName, name, size);
    }
}
