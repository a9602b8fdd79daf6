#include "platform/ios/player/CTGlobals.h"

#include "player/util/CharsetTable.h"

CTGlobals::~CTGlobals() {
    asyncManager.closeAll();
    asyncManager.reap(nullptr);
    if (m_charsetTable != nullptr)
        CharsetTable::destroy(m_charsetTable);
}

CharsetTable* CTGlobals::getCharsetTable() {
    if (m_charsetTable == nullptr)
        m_charsetTable = CharsetTable::create();
    return m_charsetTable;
}
