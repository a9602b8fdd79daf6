#include "net/script/SocketObject.h"

#include <string>

#include "PlayerLibraryConstants.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/script/ScriptSocketChannel.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/io/StreamNativesImpl.h"
#include "player/script/system/TimerObject.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorInvalidPort = 2003;
constexpr int32_t kErrorLocalWithFileSockets = 2010;
constexpr int32_t kErrorSocketIOError = 2031;
constexpr int32_t kErrorSocketLoadViolation = 2048;
constexpr int32_t kErrorNetworkingDisallowed = 2146;
constexpr int32_t kErrorSocketAddressSandbox = 3205;
constexpr uint32_t kHighestSocketPort = 65535;
// allowNetworking "none".
constexpr int32_t kSocketNetworkingNone = 2;
// Content of this version and later hears "outputProgress".
constexpr int32_t kOutputProgressVersion = 13;

constexpr auto kSocketObjectTimer = Nerith::slotField<Nerith::ScriptInstance*, SocketObject>(
    PlayerLibraryAbc::Socket::Instance::kAnchor, PlayerLibraryAbc::Socket::Instance::Offset::_timeoutTimer);

}  // namespace

template class StreamInputNatives<SocketObject, StreamNativeRules{}>;
template class StreamOutputNatives<SocketObject, kSocketWriteRules>;

SocketClass::SocketClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SocketObject>) {}

Nerith::ClassClosure* SocketClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SocketClass>(classTable);
}

SocketObject::~SocketObject() {
    closeChannel();
}

ScriptSocketChannel& SocketObject::channelOrThrow() {
    if (m_channel == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    return *m_channel;
}

void SocketObject::closeChannel() {
    if (m_channel != nullptr)
        m_channel->close();
}

void SocketObject::stopTimeoutTimer() {
    if (Nerith::ScriptInstance* timer = kSocketObjectTimer.get(this))
        static_cast<TimerObject*>(timer)->stop();
}

bool SocketObject::get_connected() {
    return m_channel != nullptr && m_channel->endpoint() != nullptr &&
           m_channel->endpoint()->state() == PlatformSocket::kConnected;
}

uint32_t SocketObject::get_bytesAvailable() {
    return channelOrThrow().available();
}

uint32_t SocketObject::get_bytesPending() {
    ScriptSocketEndpoint* endpoint = channelOrThrow().endpoint();
    if (endpoint == nullptr || endpoint->isClosed())
        return 0;
    return uint32_t(endpoint->pendingOutput().available());
}

void SocketObject::flush() {
    if (ScriptSocketEndpoint* endpoint = channelOrThrow().endpoint())
        endpoint->flushOutput();
}

// The channel detaches before its endpoint closes: no event follows.
void SocketObject::internalClose() {
    channelOrThrow().close();
}

void SocketObject::internalConnect(Nerith::String* host, int32_t port) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    SecurityContext* context = currentSecurityContext();
    closeChannel();
    CorePlayer* player = playerCore()->player();
    if (player->getAllowNetworking() == kSocketNetworkingNone)
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassSecurityError, kErrorNetworkingDisallowed,
            {toplevel->errorArg(context->getUrl()), toplevel->errorArg("Socket.connect"),
             toplevel->errorArg(player->getAllowNetworkingName())});
    if (uint32_t(port) > kHighestSocketPort)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorInvalidPort);
    std::string hostText = Nerith::UTF8Text(host).c_str();
    if (hostText.empty()) {
        const char* own = context->getUrlResolution().host.c_str();
        hostText = own != nullptr ? own : "";
    }
    if (context->getSandboxType() == SecurityContext::kLocalWithFile)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorLocalWithFileSockets);
    const SandboxDomain* domain = context->getSandboxDomain(0);
    m_calledByApplication = domain != nullptr && domain->isApplication();
    m_contentVersion = context->swfVersion();
    m_connectContext.set(TXgc::GCBase::of(this), this, context);
    connectChannel(hostText, port, false);
}

void SocketObject::connectChannel(const std::string& hostText, int32_t port, bool retry) {
    closeChannel();
    m_failedBeforeDetach = false;
    m_channel = new ScriptSocketChannel(this, PlayerToplevel::of(this));
    m_channel->setEndian(m_endian);
    m_channel->setObjectEncoding(m_objectEncoding);
    m_channel->connect(hostText, port, m_connectContext.get(), retry);
}

void SocketObject::attachAccepted(int descriptor) {
    closeChannel();
    m_failedBeforeDetach = false;
    m_channel = new ScriptSocketChannel(this, PlayerToplevel::of(this), descriptor);
    m_channel->setEndian(m_endian);
    m_channel->setObjectEncoding(m_objectEncoding);
}

bool SocketObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_connectContext.get());
    return more;
}

Nerith::String* SocketObject::internalGetSecurityErrorMessage(Nerith::String* host, int32_t port) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const SecurityContext* context = currentSecurityContext();
    const std::string target =
        std::string(host != nullptr ? Nerith::UTF8Text(host).c_str() : "") + ":" + std::to_string(port);
    return playerCore()->formatPlayerErrorMessage(
        kErrorSocketLoadViolation, {toplevel->errorArg(context != nullptr ? context->getTopUrl() : ""),
                                    core()->newStringUTF8(target.c_str(), int32_t(target.size()))});
}

bool SocketObject::didFailureOccur() {
    return m_channel != nullptr ? m_channel->checkFailure() : m_failedBeforeDetach;
}

// The phone's runtime is past the 2.0 level: application content asking
// for it is answered yes, as for no level at all.
bool SocketObject::wasCalledByAppContent(Nerith::String* version) {
    if (!m_calledByApplication)
        return false;
    return version == nullptr || version->length() == 0 || version->equalsLatin1("qor2.0");
}

void SocketObject::OnError() {
    Nerith::String* host = nullptr;
    if (m_channel != nullptr && m_channel->endpoint() != nullptr) {
        const std::string& text = m_channel->endpoint()->host();
        host = core()->newStringUTF8(text.c_str(), int32_t(text.size()));
    }
    stopTimeoutTimer();
    dispatchIOErrorEvent(this, core()->internCString("ioError"), false, false, kErrorSocketIOError, host);
    closeChannel();
}

void SocketObject::onConnectEvent() {
    stopTimeoutTimer();
    dispatchSimpleEvent(this, core()->internCString("connect"), false, false);
}

void SocketObject::onSocketData(int32_t count) {
    dispatchProgressEvent(this, core()->internCString("socketData"), false, false, uint64_t(count), 0);
}

void SocketObject::onCloseEvent() {
    dispatchSimpleEvent(this, core()->internCString("close"), false, false);
    closeChannel();
}

void SocketObject::onOutputProgress(int32_t pending, int32_t total) {
    if (m_contentVersion < kOutputProgressVersion)
        return;
    dispatchEventOfClass(this, PlayerLibraryAbc::OutputProgressEvent::kClassId,
                         core()->internCString("outputProgress"), false, false,
                         {core()->doubleToValue(double(pending)), core()->doubleToValue(double(total))});
}

void SocketObject::readAvailable(uint8_t* destination, uint32_t count) {
    ScriptSocketChannel& channel = channelOrThrow();
    const uint32_t available = channel.available();
    channel.read(destination, count < available ? count : available);
}

Nerith::TaggedValue SocketObject::readObject() {
    return channelOrThrow().readObject();
}

void SocketObject::writeObject(Nerith::TaggedValue object) {
    channelOrThrow().writeObject(object);
}

void SocketObject::set_objectEncoding(uint32_t version) {
    m_objectEncoding = Nerith::checkedObjectEncoding(toplevel(), version);
    if (m_channel != nullptr)
        m_channel->setObjectEncoding(version);
}

Nerith::String* SocketObject::get_endian() {
    return Nerith::endianName(core(), m_endian);
}

void SocketObject::set_endian(Nerith::String* type) {
    m_endian = Nerith::endianOfName(toplevel(), type);
    if (m_channel != nullptr)
        m_channel->setEndian(m_endian);
}

bool SocketObject::mayReadAddresses() {
    const SecurityContext* context = currentSecurityContext();
    const int32_t sandbox = context != nullptr ? context->getSandboxType() : -1;
    if (sandbox != SecurityContext::kApplication && sandbox != SecurityContext::kRuntime)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError,
                                                          kErrorSocketAddressSandbox);
    return m_channel != nullptr && m_channel->endpoint() != nullptr;
}

Nerith::String* SocketObject::get_localAddress() {
    std::string text;
    int family = 0;
    if (!mayReadAddresses() || !m_channel->endpoint()->localAddress(text, family))
        return nullptr;
    return core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

int32_t SocketObject::get_localPort() {
    return mayReadAddresses() ? m_channel->endpoint()->localPort() : 0;
}

Nerith::String* SocketObject::get_remoteAddress() {
    std::string text;
    int family = 0;
    if (!mayReadAddresses() || !m_channel->endpoint()->remoteAddress(text, family))
        return nullptr;
    return core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

int32_t SocketObject::get_remotePort() {
    return mayReadAddresses() ? m_channel->endpoint()->remotePort() : 0;
}

}  // namespace PlayerScript
