#include "net/script/DatagramSocketObject.h"

#include "net/SecurityContext.h"
#include "net/script/DatagramSocketImpl.h"
#include "net/socket/SocketConnection.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorApplicationSandboxOnly = 3205;

}  // namespace

DatagramSocketClass::DatagramSocketClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<DatagramSocketObject>) {}

Nerith::ClassClosure* DatagramSocketClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<DatagramSocketClass>(classTable);
}

bool DatagramSocketClass::get_isSupported() {
    const CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    return player != nullptr && isServerSocketSupported(*player);
}

DatagramSocketObject::~DatagramSocketObject() {
    if (m_socket != nullptr) {
        m_socket->detach();
        delete m_socket;
        m_socket = nullptr;
    }
}

void DatagramSocketObject::_init() {
    recordCreationStack();
    if (m_socket == nullptr)
        m_socket = PlayerToplevel::of(this)->createDatagramSocket(*this);
    const SecurityContext* context = currentSecurityContext();
    const int32_t sandbox = context->getSandboxType();
    if (sandbox != SecurityContext::kApplication && sandbox != SecurityContext::kRuntime)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError,
                                                          kErrorApplicationSandboxOnly);
}

bool DatagramSocketObject::get_bound() {
    return m_socket != nullptr && m_socket->isBound();
}

bool DatagramSocketObject::get_connected() {
    return m_socket != nullptr && m_socket->isConnected();
}

Nerith::String* DatagramSocketObject::get_localAddress() {
    return m_socket != nullptr ? m_socket->localAddress() : nullptr;
}

int32_t DatagramSocketObject::get_localPort() {
    return m_socket != nullptr ? m_socket->localPort() : 0;
}

Nerith::String* DatagramSocketObject::get_remoteAddress() {
    return m_socket != nullptr ? m_socket->remoteAddress() : nullptr;
}

int32_t DatagramSocketObject::get_remotePort() {
    return m_socket != nullptr ? m_socket->remotePort() : 0;
}

void DatagramSocketObject::bind(int32_t localPort, Nerith::String* localAddress) {
    m_socket->bind(localPort, localAddress);
}

void DatagramSocketObject::connect(Nerith::String* remoteAddress, int32_t remotePort) {
    m_socket->connect(remoteAddress, remotePort);
}

void DatagramSocketObject::send(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length,
                                Nerith::String* address, int32_t port) {
    m_socket->send(bytes, offset, length, address, port);
}

void DatagramSocketObject::receive() {
    m_socket->receive();
}

void DatagramSocketObject::close() {
    m_socket->close();
}

}  // namespace PlayerScript
