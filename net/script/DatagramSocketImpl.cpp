#include "net/script/DatagramSocketImpl.h"

#include <netdb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "PlayerLibraryConstants.h"
#include "net/script/DatagramSocketObject.h"
#include "net/socket/ListeningSocket.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

constexpr int32_t kErrorSocketPort = 2003;
constexpr int32_t kErrorSocketFailed = 2031;
constexpr int32_t kErrorMessageTooLong = 3224;
constexpr int32_t kErrorSendWhenConnected = 3225;
constexpr uint32_t kHighestPort = 65535;

std::string textOf(Nerith::String* text) {
    return text != nullptr ? std::string(Nerith::UTF8Text(text).c_str()) : std::string();
}

// A numeric look-up only: a host name gives null.
const addrinfo* lookUp(PassiveAddresses& addresses, const std::string& host, int32_t port) {
    return addresses.resolve(host.c_str(), port, AI_NUMERICHOST, AF_UNSPEC, SOCK_DGRAM, IPPROTO_UDP);
}

// "0.0.0.0", "::" and the like: made of '.', '0' and ':' only.
bool isUnspecifiedText(const std::string& host) {
    return host.find_first_not_of(".0:") == std::string::npos;
}

const char* anyAddressOf(int family) {
    return family == AF_INET ? "0.0.0.0" : "::";
}

}  // namespace

DatagramSocketImpl::~DatagramSocketImpl() {
    detach();
}

void DatagramSocketImpl::raise(uint32_t errorClass, int32_t id) {
    PlayerToplevel::of(m_owner)->throwPlayerErrorOfClass(errorClass, id);
}

void DatagramSocketImpl::bind(int32_t port, Nerith::String* address) {
    if (m_bound || m_closed || m_socket != nullptr)
        raise(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    if (uint32_t(port) > kHighestPort)
        raise(Nerith::kBuiltinClassRangeError, kErrorSocketPort);
    const std::string host = textOf(address);
    bindHost(host.empty() ? "0.0.0.0" : host, port);
}

void DatagramSocketImpl::bindHost(const std::string& host, int32_t port) {
    PassiveAddresses addresses;
    const addrinfo* list = lookUp(addresses, host, port);
    if (list == nullptr)
        raise(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    CorePlayer* player = m_owner->playerCore()->player();
    if (player == nullptr)
        raise(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    m_socket = new UdpSocketEndpoint(player->messageQueue(), this);
    m_closePending = true;
    // A socket that failed to bind stays: later binds fail too.
    if (!m_socket->bindTo(list))
        raise(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    m_bound = true;
}

void DatagramSocketImpl::bindAny(int family) {
    if (m_closed || m_socket != nullptr)
        raise(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    bindHost(anyAddressOf(family), 0);
}

void DatagramSocketImpl::connect(Nerith::String* address, int32_t port) {
    m_connected = false;
    if (port < 1 || uint32_t(port) > kHighestPort)
        raise(Nerith::kBuiltinClassRangeError, kErrorSocketPort);
    const std::string host = textOf(address);
    PassiveAddresses addresses;
    const addrinfo* list = host.empty() || isUnspecifiedText(host) ? nullptr : lookUp(addresses, host, port);
    if (list == nullptr)
        raise(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    if (m_bound) {
        std::string local;
        int32_t localPort = 0;
        int family = 0;
        if (m_socket == nullptr || !m_socket->localAddress(local, localPort, family) || family != list->ai_family)
            raise(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    } else {
        bindAny(list->ai_family);
    }
    if (m_socket == nullptr || !m_socket->connectTo(list))
        raise(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    m_connected = true;
}

void DatagramSocketImpl::receive() {
    if (!m_bound)
        bindAny(AF_INET);
    if (m_socket == nullptr || !m_bound || !m_socket->startReceiving())
        raise(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
}

void DatagramSocketImpl::close() {
    if (m_socket == nullptr)
        raise(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    m_closePending = false;
    shutdown();
}

void DatagramSocketImpl::send(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length,
                              Nerith::String* address, int32_t port) {
    PlayerToplevel* toplevel = PlayerToplevel::of(m_owner);
    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(toplevel->checkNullParameter(bytes, "bytes"))->store();
    const uint32_t size = store.length();
    const uint32_t start = std::min(offset, size);
    const uint32_t count = length == 0 ? size - start : length;
    if (count > size - start)
        raise(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    if (count == 0)
        return;
    if (m_connected) {
        if (address != nullptr || port != 0)
            raise(Nerith::kBuiltinClassIllegalOperationError, kErrorSendWhenConnected);
        const UdpSocketEndpoint::SendResult result = m_socket->sendTo(store.bytes() + start, count, nullptr);
        if (result != UdpSocketEndpoint::kSent && !reportSendResult(result))
            raise(Nerith::kBuiltinClassIOError, kErrorSocketFailed);
        return;
    }
    const std::string host = textOf(address);
    if (host.empty())
        raise(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    if (port < 1 || uint32_t(port) > kHighestPort)
        raise(Nerith::kBuiltinClassRangeError, kErrorSocketPort);
    PassiveAddresses addresses;
    const addrinfo* list = lookUp(addresses, host, port);
    if (list == nullptr)
        raise(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    if (!m_bound)
        bindAny(list->ai_family);
    const UdpSocketEndpoint::SendResult result =
        m_socket != nullptr ? m_socket->sendTo(store.bytes() + start, count, list) : UdpSocketEndpoint::kSendFailed;
    if (result != UdpSocketEndpoint::kSent && !reportSendResult(result))
        raise(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
}

bool DatagramSocketImpl::reportSendResult(UdpSocketEndpoint::SendResult result) {
    if (result != UdpSocketEndpoint::kTooLong || m_socket == nullptr)
        return false;
    m_socket->reportTooLong();
    return true;
}

Nerith::String* DatagramSocketImpl::localAddress() {
    std::string text;
    int32_t port = 0;
    int family = 0;
    if (m_socket == nullptr || !m_socket->localAddress(text, port, family))
        return nullptr;
    return m_owner->core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

int32_t DatagramSocketImpl::localPort() {
    std::string text;
    int32_t port = 0;
    int family = 0;
    return m_socket != nullptr && m_socket->localAddress(text, port, family) ? port : 0;
}

Nerith::String* DatagramSocketImpl::remoteAddress() {
    std::string text;
    int32_t port = 0;
    if (m_socket == nullptr || !m_socket->remoteAddress(text, port))
        return nullptr;
    return m_owner->core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

int32_t DatagramSocketImpl::remotePort() {
    std::string text;
    int32_t port = 0;
    return m_socket != nullptr && m_socket->remoteAddress(text, port) ? port : 0;
}

void DatagramSocketImpl::shutdown() {
    if (UdpSocketEndpoint* socket = m_socket) {
        m_socket = nullptr;
        socket->shutdown();
        notifyClosed();
    }
    m_connected = m_bound = false;
    m_closed = true;
    m_closePending = false;
}

void DatagramSocketImpl::detach() {
    m_closePending = false;
    shutdown();
}

void DatagramSocketImpl::notifyClosed() {
    if (!m_closePending)
        return;
    m_closePending = false;
    const CorePlayer* player = m_owner->playerCore()->player();
    if (player != nullptr && !player->isClosing() && !player->isTearingDown())
        dispatchSimpleEvent(m_owner, m_owner->core()->internCString("close"), false, false);
}

void DatagramSocketImpl::onEndpointClosed() {
    // The player's shutdown closes endpoints with their list locked: the
    // endpoint is not waited for here; it ends its thread and descriptor
    // when it is reaped.
    m_socket = nullptr;
    notifyClosed();
    m_connected = m_bound = false;
    m_closed = true;
}

void DatagramSocketImpl::onData(uint8_t* bytes, uint32_t length, const std::string& sourceAddress,
                                int32_t sourcePort, const std::string& localAddress, int32_t localPort) {
    std::unique_ptr<uint8_t, decltype(&std::free)> owned(bytes, &std::free);
    PlayerToplevel* toplevel = PlayerToplevel::of(m_owner);
    auto* array = static_cast<Nerith::ByteArrayObject*>(
        toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
    Nerith::ByteArray& store = array->store();
    store.setLength(length);
    if (uint8_t* target = store.writableBytes())
        std::memcpy(target, bytes, length);
    owned.reset();
    Nerith::AvmCore* core = m_owner->core();
    dispatchEventOfClass(
        m_owner, Abc::DatagramSocketDataEvent::kClassId, core->internCString("data"), false, false,
        {core->newStringUTF8(sourceAddress.c_str(), int32_t(sourceAddress.size()))->toValue(),
         core->intToValue(sourcePort),
         core->newStringUTF8(localAddress.c_str(), int32_t(localAddress.size()))->toValue(),
         core->intToValue(localPort), array->toValue()});
}

void DatagramSocketImpl::onTooLong() {
    dispatchIOErrorEvent(m_owner, m_owner->core()->internCString("ioError"), false, false, kErrorMessageTooLong,
                         nullptr);
}

}  // namespace PlayerScript
