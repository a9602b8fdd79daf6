#include "player/util/PlatformSocket.h"

#include <cstring>

PlatformSocket::PlatformSocket(MessageQueue& player, int32_t state) : NetworkASync(player), m_state(state) {}

void PlatformSocket::sendString(const char* text) {
    sendBytes(text, int32_t(std::strlen(text)));
}

void PlatformSocket::sendBytes(const void* bytes, int32_t count) {
    if (m_state != kClosed)
        m_output.write(bytes, count);
}

void PlatformSocket::sendByte(uint8_t byte) {
    sendBytes(&byte, 1);
}

int PlatformSocket::flushOutput() {
    if (m_state != kConnected)
        return m_state;
    bool consumed = false;
    for (;;) {
        const uint8_t* bytes = nullptr;
        const int32_t offered = m_output.unreadRun(&bytes);
        if (offered == 0)
            break;
        const int32_t accepted = sendRaw(bytes, offered);
        if (accepted <= 0)
            break;
        m_output.skip(accepted);
        m_totalSent += accepted;
        consumed = true;
        if (accepted < offered)
            break;
    }
    if (!consumed)
        return 0;
    return notifyOutputProgress(isClosed() ? 0 : m_output.available(), m_totalSent);
}

void PlatformSocket::setState(int32_t state, bool quietly) {
    if (state == m_state)
        return;
    const int32_t previous = m_state;
    if (state == kClosed) {
        m_state = kClosed;
        if (previous != kConnected)
            notifyConnect(1);
        else if (!quietly)
            notifyClose();
        closeDescriptor();
        close();
        return;
    }
    if (previous == kClosed)
        m_totalSent = 0;
    m_state = state;
    if (state == kConnected)
        notifyConnect(0);
}
