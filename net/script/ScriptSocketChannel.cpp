#include "net/script/ScriptSocketChannel.h"

#include <cstring>

#include "net/SecurityContext.h"
#include "net/UrlAccessCheck.h"
#include "net/script/SocketObject.h"
#include "net/security/IPAddress.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/util/ZarvoString.h"

namespace PlayerScript {

namespace {

// Bytes read are dropped from the front once they are this many and at
// least half the buffer.
constexpr size_t kReceivedCompactThreshold = 65536;

}  // namespace

ScriptSocketChannel::ScriptSocketChannel(SocketObject* owner, PlayerToplevel* toplevel)
    : m_endpoint(new ScriptSocketEndpoint(*owner->playerCore()->player(), this)),
      m_owner(owner),
      m_toplevel(toplevel) {}

ScriptSocketChannel::ScriptSocketChannel(SocketObject* owner, PlayerToplevel* toplevel,
                                         int acceptedDescriptor)
    : m_endpoint(new ScriptSocketEndpoint(*owner->playerCore()->player(), this, acceptedDescriptor)),
      m_owner(owner),
      m_toplevel(toplevel) {}

ScriptSocketChannel::~ScriptSocketChannel() {
    if (m_pendingCheck != nullptr)
        m_pendingCheck->forgetOwner();
}

// An endpoint closed from outside (the player's shutdown closes them all)
// may go while its Socket still holds the channel: the Socket lets go first.
ScriptSocketEndpoint::~ScriptSocketEndpoint() {
    m_channel->forgetEndpoint();
    m_channel->detachOwner();
    delete m_channel;
}

Nerith::Toplevel* ScriptSocketChannel::toplevel() const {
    return m_toplevel;
}

uint32_t ScriptSocketChannel::available() {
    const size_t left = m_received.size() - m_readPosition;
    return left > UINT32_MAX ? UINT32_MAX : uint32_t(left);
}

void ScriptSocketChannel::read(void* destination, uint32_t count) {
    checkAvailable(count);
    if (count == 0)
        return;
    std::memcpy(destination, m_received.data() + m_readPosition, count);
    m_readPosition += count;
    if (m_readPosition >= kReceivedCompactThreshold && m_readPosition * 2 >= m_received.size()) {
        m_received.erase(m_received.begin(), m_received.begin() + std::ptrdiff_t(m_readPosition));
        m_readPosition = 0;
    }
}

void ScriptSocketChannel::write(const void* source, uint32_t count) {
    // Before the check allows the attempt (state 0) the bytes have nowhere
    // to go: they are dropped, as a closed socket drops them.
    if (m_endpoint != nullptr && m_endpoint->state() != PlatformSocket::kClosed)
        m_endpoint->sendBytes(source, int32_t(count));
}

void ScriptSocketChannel::connect(const std::string& hostText, int32_t port, SecurityContext* context,
                                  bool retry) {
    if (m_endpoint == nullptr || m_endpoint->isClosed())
        return;
    m_hostText = hostText;
    m_port = port;
    ZarvoString canonical;
    IPAddress address;
    if (address.parse(hostText.c_str(), 0) != 0 || address.parse(hostText.c_str(), 1) != 0)
        address.toText(canonical);
    const std::string host =
        canonical.c_str() != nullptr && canonical.length() > 0 ? std::string(canonical.c_str()) : hostText;
    const std::string policyUrl = "xmlsocket://" + host + ":" + std::to_string(port);
    auto* check =
        new UrlAccessCheck(&m_endpoint->corePlayer(), context, policyUrl.c_str(), onSecurityChecked, this);
    check->requestKind = 2;
    check->needsDataAccess = true;
    check->needsHeaderAccess = false;
    check->addressState = retry ? UrlAccessCheck::kAddressFromSocket : UrlAccessCheck::kNoAddress;
    check->targetPort = port;
    m_pendingCheck = check;
    check->setHolder(&m_pendingCheck);
    m_endpoint->corePlayer().checkUrlStreamSecurity(check);
}

void ScriptSocketChannel::onSecurityChecked(UrlAccessCheck& check, int32_t verdict) {
    auto* channel = static_cast<ScriptSocketChannel*>(check.owner());
    if (channel == nullptr)
        return;
    channel->m_pendingCheck = nullptr;
    ScriptSocketEndpoint* endpoint = channel->m_endpoint;
    if (endpoint == nullptr || endpoint->isClosed())
        return;
    // A denial shows nothing now: the script's time-out reports it.
    if (verdict != 1) {
        channel->m_failed = true;
        return;
    }
    bool started;
    if (!check.targetAddress.isValid()) {
        channel->m_addressKind = 3;
        started = endpoint->connect(channel->m_hostText.c_str(), channel->m_port);
    } else {
        // The same address twice would fail the same way.
        if (channel->m_address.isValid() && SocketAddress::equals(channel->m_address, check.targetAddress)) {
            if (channel->m_owner != nullptr)
                channel->m_owner->OnError();
            return;
        }
        channel->m_addressKind = check.addressState;
        channel->m_address = check.targetAddress;
        started =
            endpoint->connectToAddress(channel->m_address, channel->m_hostText.c_str(), channel->m_port);
    }
    if (!started && !endpoint->isClosed() && channel->m_owner != nullptr)
        channel->m_owner->OnError();
}

void ScriptSocketChannel::detachOwner() {
    if (m_owner == nullptr)
        return;
    m_owner->channelDetached(m_failed);
    m_owner = nullptr;
}

void ScriptSocketChannel::close() {
    detachOwner();
    if (m_pendingCheck != nullptr) {
        m_pendingCheck->forgetOwner();
        m_pendingCheck = nullptr;
    }
    if (ScriptSocketEndpoint* endpoint = m_endpoint) {
        m_endpoint = nullptr;
        if (endpoint->state() != PlatformSocket::kClosed)
            endpoint->setState(PlatformSocket::kClosed, true);
        if (!endpoint->isClosed())
            endpoint->NetworkASync::close();
    }
}

void ScriptSocketChannel::onConnect(bool failed) {
    if (m_owner == nullptr)
        return;
    if (failed) {
        // An address remembered from an earlier policy fetch may be stale:
        // the host's name is asked once more, through a new check.
        if (m_addressKind == UrlAccessCheck::kAddressFromDomain && m_endpoint != nullptr) {
            m_owner->connectChannel(m_endpoint->host(), m_endpoint->port(), true);
            return;
        }
        m_owner->OnError();
        return;
    }
    // Script already reported the time-out: the late connection goes.
    if (m_failureChecked) {
        m_failed = true;
        close();
        return;
    }
    m_owner->onConnectEvent();
}

void ScriptSocketChannel::onData(bool error, const uint8_t* data, int32_t count) {
    if (m_owner == nullptr)
        return;
    if (error) {
        m_owner->OnError();
        return;
    }
    m_received.insert(m_received.end(), data, data + count);
    m_owner->onSocketData(count);
}

void ScriptSocketChannel::onClose() {
    if (m_owner != nullptr)
        m_owner->onCloseEvent();
}

void ScriptSocketChannel::onProgress(int32_t pending, int32_t total) {
    if (m_owner != nullptr)
        m_owner->onOutputProgress(pending, total);
}

}  // namespace PlayerScript
