#include "net/script/ServerSocketObject.h"

#include <unistd.h>

#include <string>

#include "PlayerLibraryConstants.h"
#include "net/SecurityContext.h"
#include "net/script/SocketObject.h"
#include "net/socket/SocketConnection.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
constexpr int32_t kErrorServerSocketSandbox = 3205;
constexpr int32_t kErrorServerSocketPort = 2003;
constexpr uint32_t kServerSocketHighestPort = 65535;

}  // namespace

ServerSocketClass::ServerSocketClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ServerSocketObject>) {}

Nerith::ClassClosure* ServerSocketClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ServerSocketClass>(classTable);
}

bool ServerSocketClass::get_isSupported() {
    const CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    return player != nullptr && isServerSocketSupported(*player);
}

ServerSocketObject::~ServerSocketObject() {
    if (m_listener != nullptr) {
        m_listener->shutdown();
        m_listener = nullptr;
    }
}

void ServerSocketObject::_init() {
    const SecurityContext* context = currentSecurityContext();
    const int32_t sandbox = context != nullptr ? context->getSandboxType() : -1;
    if (sandbox != SecurityContext::kApplication && sandbox != SecurityContext::kRuntime)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError,
                                                          kErrorServerSocketSandbox);
}

Nerith::String* ServerSocketObject::get_localAddress() {
    std::string text;
    int32_t port = 0;
    if (m_listener == nullptr || !m_listener->localAddress(text, port))
        return nullptr;
    return core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

int32_t ServerSocketObject::get_localPort() {
    std::string text;
    int32_t port = 0;
    if (m_listener == nullptr || !m_listener->localAddress(text, port))
        return 0;
    return port;
}

void ServerSocketObject::bind(int32_t localPort, Nerith::String* localAddress) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (m_bound || m_closed || m_listener != nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    if (uint32_t(localPort) > kServerSocketHighestPort)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError, kErrorServerSocketPort);
    std::string host = localAddress != nullptr ? Nerith::UTF8Text(localAddress).c_str() : "";
    if (host.empty())
        host = "0.0.0.0";
    CorePlayer* player = playerCore()->player();
    auto* listener = new ServerSocketListener(player->messageQueue(), this);
    const ServerSocketListener::BindResult result = listener->bind(host.c_str(), localPort);
    if (result != ServerSocketListener::kBound) {
        listener->shutdown();
        toplevel->throwPlayerErrorOfClass(
            result == ServerSocketListener::kNoAddress ? Nerith::kBuiltinClassArgumentError
                                                       : Nerith::kBuiltinClassIOError,
            result == ServerSocketListener::kNoAddress ? int32_t(Nerith::kErrorInvalidParameter)
                                                       : int32_t(kErrorInvalidSocket));
    }
    m_listener = listener;
    m_closeEventPending = true;
    m_bound = true;
}

void ServerSocketObject::listen(int32_t backlog) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (!m_bound)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    if (backlog < 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    if (m_listener == nullptr || !m_listener->listen(backlog))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    m_listening = true;
}

void ServerSocketObject::close() {
    if (m_listener == nullptr)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorInvalidSocket);
    m_closeEventPending = false;
    closeListener(false);
}

void ServerSocketObject::closeListener(bool announce) {
    if (ServerSocketListener* listener = m_listener) {
        m_listener = nullptr;
        listener->shutdown();
    }
    m_listening = m_bound = false;
    m_closed = true;
    CorePlayer* player = playerCore()->player();
    if (announce && m_closeEventPending && player != nullptr && !player->isClosing() &&
        !player->isTearingDown()) {
        m_closeEventPending = false;
        dispatchSimpleEvent(this, core()->internCString("close"), false, false);
    }
}

void ServerSocketObject::onListenerClosed() {
    // The player's shutdown closes endpoints with their list locked, which
    // the accept thread needs to post: the endpoint is not waited for here;
    // it ends its thread and descriptor when it is reaped.
    m_listener = nullptr;
    closeListener(true);
}

void ServerSocketObject::onAccepted(int descriptor) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ClassClosure* socketClass = toplevel->playerClass(Abc::Socket::kClassId);
    Nerith::TaggedValue argv[1] = {socketClass->toValue()};
    SocketObject* socket = nullptr;
    Nerith::TryFrame frame;
    frame.beginTry(core());
    frame.setCatchAction(Nerith::TryFrame::kTransparent);
    try {
        socket = static_cast<SocketObject*>(Nerith::scriptObjectOf(socketClass->construct(0, argv)));
        frame.endTry();
    } catch (const Nerith::ScriptThrow&) {
        frame.beginCatch();
        ::close(descriptor);
        return;
    }
    socket->attachAccepted(descriptor);
    dispatchEventOfClass(this, Abc::ServerSocketConnectEvent::kClassId, core()->internCString("connect"),
                         false, false, {socket->toValue()});
}

}  // namespace PlayerScript
