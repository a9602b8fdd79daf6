#include "net/script/DatagramSocketObject.h"

#include "net/SecurityContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorApplicationSandboxOnly = 3205;

// Error 1001: UDP networking comes with the networking services.
[[noreturn]] void datagramNotBuilt(DatagramSocketObject* socket) {
    Nerith::Toplevel* toplevel = socket->toplevel();
    toplevel->throwError(Nerith::kErrorNotImplemented,
                         toplevel->core()->newStringFromCString("DatagramSocket's networking"));
}

}  // namespace

DatagramSocketClass::DatagramSocketClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<DatagramSocketObject>) {}

Nerith::ClassClosure* DatagramSocketClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<DatagramSocketClass>(classTable);
}

DatagramSocketObject::~DatagramSocketObject() {
    if (m_socket != nullptr) {
        m_socket->close();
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
    datagramNotBuilt(this);
}

int32_t DatagramSocketObject::get_localPort() {
    datagramNotBuilt(this);
}

Nerith::String* DatagramSocketObject::get_remoteAddress() {
    datagramNotBuilt(this);
}

int32_t DatagramSocketObject::get_remotePort() {
    datagramNotBuilt(this);
}

void DatagramSocketObject::bind(int32_t, Nerith::String*) {
    datagramNotBuilt(this);
}

void DatagramSocketObject::connect(Nerith::String*, int32_t) {
    datagramNotBuilt(this);
}

void DatagramSocketObject::send(Nerith::ScriptInstance*, uint32_t, uint32_t, Nerith::String*, int32_t) {
    datagramNotBuilt(this);
}

void DatagramSocketObject::receive() {
    datagramNotBuilt(this);
}

void DatagramSocketObject::close() {
    datagramNotBuilt(this);
}

}  // namespace PlayerScript
