#include "legacy/natives/LegacyXMLSocketConnection.h"

#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyXMLSocket.h"
#include "legacy/natives/NativeConventions.h"
#include "player/CorePlayer.h"

void LegacyXMLSocketConnection::onClose() {
    if (m_record != nullptr && m_record->connection == this)
        m_record->connection = nullptr;
    m_record = nullptr;
}

void LegacyXMLSocketConnection::onConnect(bool failed) {
    if (m_record != nullptr)
        reportLegacyConnect(m_record, !failed);
}

void LegacyXMLSocketConnection::onClosed() {
    LegacyXMLSocketRecord* record = m_record;
    if (record == nullptr || record->player->isClosing())
        return;
    CorePlayer* player = record->player;
    const ScriptAtom onClose = player->cStringToStringAtom("onClose", player->getContentVersion());
    callScript(player, record->object, nullptr, onClose, nullptr, 0);
}

void LegacyXMLSocketConnection::onData(bool error, const uint8_t* data, int32_t length) {
    if (error || m_record == nullptr || m_record->player->isClosing())
        return;
    legacyXMLSocketReceived(m_record, data, size_t(length));
}
