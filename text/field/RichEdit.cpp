// Construction, the field's state and its format tables.
#include "text/field/RichEdit.h"

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "text/field/ELine.h"

namespace {

// 1/20 and 20 in 16.16: a script-made field maps its twips to pixels.
constexpr int32_t kFixedTwentieth = 3276;
constexpr int32_t kFixedTwenty = 0x140000;

}  // namespace

RichEdit* RichEdit::create(CorePlayer* player, SObject* object, const ECharFormat& defaultFormat) {
    constexpr int kFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;
    return new (player->gc(), kFlags) RichEdit(player, object, defaultFormat);
}

RichEdit::RichEdit(CorePlayer* player, SObject* object, const ECharFormat& defaultFormat)
    : m_player(player),
      m_object(object),
      m_charFormat(defaultFormat),
      m_defaultCharFormat(defaultFormat),
      m_device(this) {
    if (player->isSwf8OrLater()) {
        m_textMatrix.setFloatScale(0.05f, 0.05f);
        m_deviceMatrix.setFloatScale(20.0f, 20.0f);
    } else {
        m_textMatrix.setFixedScale(kFixedTwentieth, kFixedTwentieth);
        m_deviceMatrix.setFixedScale(kFixedTwenty, kFixedTwenty);
    }
    insertLine(0);
    if (ScriptPlayer* movie = owningContent()) {
        const char* face = defaultFormat.font().nameForVersion(swfVersion());
        if (movie->findFontCharacter(face, defaultFormat.flags & FontCharacter::kStyleBits, true) != nullptr)
            m_flags |= kUseOutlines;
    }
}

RichEdit::~RichEdit() {
    releaseRenderCaches();
    removeLines(0, m_lineCount - 1);
    TXgc::systemFree(m_lines);
}

ScriptPlayer* RichEdit::owningContent() const {
    SObject* object = m_object;
    if (object == nullptr || object->thread() == nullptr)
        return nullptr;
    return object->thread()->scriptPlayer();
}

int RichEdit::swfVersion() {
    if (m_swfVersion == 0) {
        if (ScriptPlayer* movie = owningContent())
            m_swfVersion = movie->getSwfVersion();
        else
            m_swfVersion = m_player->getContentVersion();
    }
    return m_swfVersion != 0 ? m_swfVersion : ScriptPlayer::kUnknownSwfVersion;
}

void RichEdit::setFlags(uint32_t flags) {
    const bool layoutChanged = ((flags ^ m_flags) & (kWordWrap | kUseOutlines)) != 0;
    const bool unitsChanged = ((flags ^ m_flags) & kUseOutlines) != 0;
    m_flags = flags;
    if (unitsChanged) {
        // The view rectangle is in layout units, which outlines change.
        m_needsRedraw = true;
        updateTransform();
    }
    if (layoutChanged) {
        invalidateMetrics();
        rewrapFrom(0, 0);
    }
}

void RichEdit::setBounds(const SRECT& bounds) {
    m_bounds = bounds;
    m_boundsValid = false;
    // The view follows the bounds through the transform.
    m_needsRedraw = true;
    updateTransform();
}

const ECharFormat* RichEdit::getCharFormat(int32_t index) const {
    return index >= 0 && index < m_charFormats.count() ? &m_charFormats.at(index) : nullptr;
}

const EParaFormat* RichEdit::getParaFormat(int32_t index) const {
    return index >= 0 && index < m_paraFormats.count() ? &m_paraFormats.at(index) : nullptr;
}

void RichEdit::dropLayoutCaches() {
    m_textWidth = -1;
    m_layoutCachesValid = false;
    m_boundsValid = false;
}
