// The connection to a streaming server: the I/O engine's start, the slot
// through which the transport hands the connect command to the command
// channel, the status codes the network threads queue, and the per-frame
// service that brings what arrived to the main thread.
#include "legacy/ScriptObject.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"

bool NetConnectionCore::startConnect(const char* host, int32_t port, int32_t kind, int32_t proxyMode,
                                     MediaMessage* withZpad, MediaMessage* withoutZpad,
                                     const ProxyDiscoveryOptions& discovery) {
    if (m_closed || m_io != nullptr || m_commandChannel == nullptr) {
        MediaMessage::release(withZpad);
        MediaMessage::release(withoutZpad);
        return false;
    }
    m_io = new NetConnectionIO(this);
    m_io->setConnectCommands(withZpad, withoutZpad);
    m_io->setDiscoveryOptions(discovery);
    if (m_player->globals() != nullptr)
        m_io->setRelay(m_player->globals()->admin.rtmfpTurnProxy, CorePlayer::kVersionText);
    if (!m_io->startConnect(host, port, kind, proxyMode, m_player->getContentVersion()))
        return false;
    m_awaitingConnectAnswer = kind != NetConnectionIO::kRtmfp;
    m_connectStartMs = getMillisecondsSinceStart();
    return true;
}

void NetConnectionCore::setConnectCommand(MediaMessage* message) {
    if (message == nullptr)
        connectAnswered();
    {
        CriticalSectionHolder hold(&m_connectCommandLock);
        if (m_connectCommand != nullptr)
            MediaMessage::release(m_connectCommand);
        m_connectCommand = message;
        m_connectCommandSent = false;
    }
    wakeEngine();
}

MediaMessage* NetConnectionCore::takeConnectCommand(bool* holdBack) {
    CriticalSectionHolder hold(&m_connectCommandLock);
    MediaMessage* message = m_connectCommand;
    if (message != nullptr) {
        m_connectCommand = nullptr;
        m_connectCommandSent = true;
    }
    // Nothing else goes before the answer to connect.
    *holdBack = m_connectCommandSent && message == nullptr;
    return message;
}

void NetConnectionCore::wakeEngine() {
    // Called by the channel from any thread; the engine outlives every
    // channel of its connection.
    if (NetConnectionIO* io = m_io)
        io->signalWake();
}

MediaMessage* NetConnectionCore::takePendingMessages(uint32_t streamId) {
    return m_io != nullptr ? m_io->takePendingMessages(streamId) : nullptr;
}

void NetConnectionCore::queueStatusCode(const char* code) {
    CriticalSectionHolder hold(&m_statusCodesLock);
    m_statusCodes.emplace_back(code);
}

bool NetConnectionCore::processCommandMessage(const MediaMessage&) {
    return true;
}

void NetConnectionCore::deliverStatusCode(const char* code) {
    forwardStatus(code, "status");
}

void NetConnectionCore::reportEnded() {
    forwardStatus("NetConnection.Connect.Closed", "status");
}

void NetConnectionCore::networkChanged() {
    if (m_io == nullptr)
        return;
    deliverStatusCode("NetConnection.Connect.NetworkChange");
    const int32_t kind = m_io->transportKind();
    if (!m_closed && kind != NetConnectionIO::kTunnelHttp && kind != NetConnectionIO::kTunnelHttps)
        m_io->closeIO(1);
}

void NetConnectionCore::serviceFrame() {
    if (m_closed || m_io == nullptr)
        return;
    for (int32_t i = 0; i < kCommandsPerFrame && m_commandChannel != nullptr; i++) {
        MediaMessage* message = m_commandChannel->takeIncoming(20);
        if (message == nullptr)
            break;
        const bool wellFormed = processCommandMessage(*message);
        MediaMessage::release(message);
        if (!wellFormed)
            break;
    }
    for (int32_t i = 0; i < kSharedObjectMessagesPerFrame && m_commandChannel != nullptr; i++) {
        MediaMessage* message = m_commandChannel->takeIncoming(19);
        if (message == nullptr)
            break;
        if (message->length() > 0)
            receiveMessage(message->type(), message->data(), int32_t(message->length()));
        MediaMessage::release(message);
    }
    servicePeerFlows();
    serviceGroups();
    serviceStreams();
    std::vector<std::string> codes;
    {
        CriticalSectionHolder hold(&m_statusCodesLock);
        codes.swap(m_statusCodes);
    }
    for (const std::string& code : codes) {
        if (m_closed)
            break;
        deliverStatusCode(code.c_str());
    }
    if (m_closed || m_io == nullptr)
        return;
    // A server that took the connection but never answers the connect (a
    // silent peer, a message cut short) would otherwise hold it for ever.
    if (m_awaitingConnectAnswer &&
        elapsedMillisecondsSince(m_connectStartMs, getMillisecondsSinceStart()) >= kConnectTimeoutMs) {
        m_awaitingConnectAnswer = false;
        m_io->closeIO(1);
    }
    if (m_io->isOpen())
        return;
    if (!hasCapability32()) {
        // reportEnded lets the script object go and drops the connection.
        if (!m_closedReported) {
            m_closedReported = true;
            reportEnded();
        }
        return;
    }
    if (!m_closedReported) {
        m_closedReported = true;
        if (!m_dropWhenIdle)
            reportEnded();
        if (m_closed || m_io == nullptr)
            return;
        m_io->writer().reset();
    }
    if (m_dropWhenIdle || streamCount() == 0)
        dropAfterTransportEnd();
}

void NetConnectionCore::dropWhenIdle() {
    m_dropWhenIdle = true;
    if (m_io != nullptr)
        m_io->closeIO(1);
}

void NetConnectionCore::dropAfterTransportEnd() {
    m_player->dropNetConnection(this);
}
