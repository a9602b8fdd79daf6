// The compiled bodies of the network events that media streams, sockets,
// name lookups and web views raise: NetDataEvent, NetMonitorEvent,
// NetFilterEvent, DatagramSocketDataEvent, ServerSocketConnectEvent,
// DNSResolverEvent and LocationChangeEvent. Each holds what its raiser
// passed; the socket, resolver and datagram events store through their
// setters, so a subclass's override sees the constructor's values.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;
using Nerith::String;

namespace NetDataSlots = Abc::NetDataEvent::Instance;
constexpr auto kNetDataTimestamp =
    Nerith::slotField<double, EventObject>(NetDataSlots::kAnchor, NetDataSlots::Offset::m_timestamp);
constexpr auto kNetDataInfo =
    Nerith::slotField<TaggedValue, EventObject>(NetDataSlots::kAnchor, NetDataSlots::Offset::m_info);

namespace NetMonitorSlots = Abc::NetMonitorEvent::Instance;
constexpr auto kNetStream = Nerith::slotField<ScriptInstance*, EventObject>(
    NetMonitorSlots::kAnchor, NetMonitorSlots::Offset::m_netStream);

namespace NetFilterSlots = Abc::NetFilterEvent::Instance;
constexpr auto kFilterHeader =
    Nerith::slotField<ScriptInstance*, EventObject>(NetFilterSlots::kAnchor, NetFilterSlots::Offset::header);
constexpr auto kFilterData =
    Nerith::slotField<ScriptInstance*, EventObject>(NetFilterSlots::kAnchor, NetFilterSlots::Offset::data);

namespace DatagramSlots = Abc::DatagramSocketDataEvent::Instance;
constexpr auto kSrcAddress =
    Nerith::slotField<String*, EventObject>(DatagramSlots::kAnchor, DatagramSlots::Offset::_srcAddress);
constexpr auto kSrcPort =
    Nerith::slotField<int32_t, EventObject>(DatagramSlots::kAnchor, DatagramSlots::Offset::_srcPort);
constexpr auto kDstAddress =
    Nerith::slotField<String*, EventObject>(DatagramSlots::kAnchor, DatagramSlots::Offset::_dstAddress);
constexpr auto kDstPort =
    Nerith::slotField<int32_t, EventObject>(DatagramSlots::kAnchor, DatagramSlots::Offset::_dstPort);
constexpr auto kDatagramData =
    Nerith::slotField<ScriptInstance*, EventObject>(DatagramSlots::kAnchor, DatagramSlots::Offset::_data);

namespace ServerSocketSlots = Abc::ServerSocketConnectEvent::Instance;
constexpr auto kSocket = Nerith::slotField<ScriptInstance*, EventObject>(ServerSocketSlots::kAnchor,
                                                                         ServerSocketSlots::Offset::_socket);

namespace ResolverSlots = Abc::DNSResolverEvent::Instance;
constexpr auto kHost =
    Nerith::slotField<String*, EventObject>(ResolverSlots::kAnchor, ResolverSlots::Offset::_host);
constexpr auto kResourceRecords = Nerith::slotField<ScriptInstance*, EventObject>(
    ResolverSlots::kAnchor, ResolverSlots::Offset::_resourceRecords);

namespace LocationSlots = Abc::LocationChangeEvent::Instance;
constexpr auto kLocation =
    Nerith::slotField<String*, EventObject>(LocationSlots::kAnchor, LocationSlots::Offset::m_location);

}  // namespace

// ---- NetDataEvent ----

TaggedValue NetDataEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                      double timestamp, TaggedValue info, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kNetDataTimestamp.set(self, timestamp);
    kNetDataInfo.set(self, info);
    return kUndefinedValue;
}

TaggedValue NetDataEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::NetDataEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::MEDIA_TYPE_DATA, "mediaTypeData"}});
}

ScriptInstance* NetDataEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::NetDataEvent::Instance::Name;
    return eventbodies::cloneEvent(
        frame, self, Abc::NetDataEvent::kName,
        {frame.getProperty(Name::timestamp, self), frame.getProperty(Name::info, self)});
}

// The info object is left out of the text.
String* NetDataEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "NetDataEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "timestamp"});
}

FIELD_GETTER(NetDataEvent, timestamp, double, kNetDataTimestamp)
FIELD_GETTER(NetDataEvent, info, TaggedValue, kNetDataInfo)

TaggedValue Script_NetDataEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::NetDataEvent::kClassId,
                                         Abc::Script_NetDataEvent::Global::Name::NetDataEvent, env);
}

// ---- NetMonitorEvent ----

TaggedValue NetMonitorEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                         ScriptInstance* netStream, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kNetStream.set(self, netStream);
    return kUndefinedValue;
}

TaggedValue NetMonitorEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::NetMonitorEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::NET_STREAM_CREATE, "netStreamCreate"}});
}

ScriptInstance* NetMonitorEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::cloneEvent(
        frame, self, Abc::NetMonitorEvent::kName,
        {frame.getProperty(Abc::NetMonitorEvent::Instance::Name::netStream, self)});
}

String* NetMonitorEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "NetMonitorEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "netStream"});
}

FIELD_GETTER(NetMonitorEvent, netStream, ScriptInstance*, kNetStream)

TaggedValue Script_NetMonitorEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::NetMonitorEvent::kClassId,
                                         Abc::Script_NetMonitorEvent::Global::Name::NetMonitorEvent, env);
}

// ---- NetFilterEvent ----

TaggedValue NetFilterEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                        ScriptInstance* header, ScriptInstance* data, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kFilterData.set(self, data);
    kFilterHeader.set(self, header);
    return kUndefinedValue;
}

TaggedValue NetFilterEvent::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

ScriptInstance* NetFilterEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::NetFilterEvent::kName, kFilterHeader, kFilterData);
}

// The text keeps the name the class had when filters were called
// transforms.
String* NetFilterEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "NetTransformEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "header", "data"});
}

TaggedValue Script_NetFilterEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::NetFilterEvent::kClassId,
                                         Abc::Script_NetFilterEvent::Global::Name::NetFilterEvent, env);
}

// ---- DatagramSocketDataEvent ----

TaggedValue DatagramSocketDataEvent::constructor(ScriptInstance* self, String* type, bool bubbles,
                                                 bool cancelable, String* srcAddress, int32_t srcPort,
                                                 String* dstAddress, int32_t dstPort, ScriptInstance* data,
                                                 MethodEnv* env) {
    CompiledFrame frame(env);
    kSrcAddress.set(self, frame.text(""));
    kSrcPort.set(self, 0);
    kDstAddress.set(self, frame.text(""));
    kDstPort.set(self, 0);
    kDatagramData.set(self, nullptr);
    frame.constructSuper(self, type, bubbles, cancelable);
    namespace Name = Abc::DatagramSocketDataEvent::Instance::Name;
    frame.setProperty(Name::srcAddress, self, srcAddress);
    frame.setProperty(Name::srcPort, self, srcPort);
    frame.setProperty(Name::dstAddress, self, dstAddress);
    frame.setProperty(Name::dstPort, self, dstPort);
    frame.setProperty(Name::data, self, data);
    return kUndefinedValue;
}

TaggedValue DatagramSocketDataEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::DatagramSocketDataEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::DATA, "data"}});
}

ScriptInstance* DatagramSocketDataEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::DatagramSocketDataEvent::Instance::Name;
    return eventbodies::cloneEvent(
        frame, self, Abc::DatagramSocketDataEvent::kName,
        {frame.getProperty(Name::srcAddress, self), frame.getProperty(Name::srcPort, self),
         frame.getProperty(Name::dstAddress, self), frame.getProperty(Name::dstPort, self),
         frame.getProperty(Name::data, self)});
}

String* DatagramSocketDataEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(
        frame, self, "DatagramSocketDataEvent",
        {"type", "bubbles", "cancelable", "srcAddress", "srcPort", "dstAddress", "dstPort", "data"});
}

FIELD_PROPERTY(DatagramSocketDataEvent, srcAddress, String*, kSrcAddress)
FIELD_PROPERTY(DatagramSocketDataEvent, srcPort, int32_t, kSrcPort)
FIELD_PROPERTY(DatagramSocketDataEvent, dstAddress, String*, kDstAddress)
FIELD_PROPERTY(DatagramSocketDataEvent, dstPort, int32_t, kDstPort)
FIELD_PROPERTY(DatagramSocketDataEvent, data, ScriptInstance*, kDatagramData)

TaggedValue Script_DatagramSocketDataEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::DatagramSocketDataEvent::kClassId,
        Abc::Script_DatagramSocketDataEvent::Global::Name::DatagramSocketDataEvent, env);
}

// ---- ServerSocketConnectEvent ----

TaggedValue ServerSocketConnectEvent::constructor(ScriptInstance* self, String* type, bool bubbles,
                                                  bool cancelable, ScriptInstance* socket, MethodEnv* env) {
    CompiledFrame frame(env);
    kSocket.set(self, nullptr);
    frame.constructSuper(self, type, bubbles, cancelable);
    frame.setProperty(Abc::ServerSocketConnectEvent::Instance::Name::socket, self, socket);
    return kUndefinedValue;
}

TaggedValue ServerSocketConnectEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::ServerSocketConnectEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::CONNECT, "connect"}});
}

ScriptInstance* ServerSocketConnectEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::cloneEvent(
        frame, self, Abc::ServerSocketConnectEvent::kName,
        {frame.getProperty(Abc::ServerSocketConnectEvent::Instance::Name::socket, self)});
}

String* ServerSocketConnectEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "ServerSocketConnectEvent", {"type", "bubbles", "cancelable", "socket"});
}

FIELD_PROPERTY(ServerSocketConnectEvent, socket, ScriptInstance*, kSocket)

TaggedValue Script_ServerSocketConnectEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::ServerSocketConnectEvent::kClassId,
        Abc::Script_ServerSocketConnectEvent::Global::Name::ServerSocketConnectEvent, env);
}

// ---- DNSResolverEvent ----

TaggedValue DNSResolverEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                          String* host, ScriptInstance* resourceRecords, MethodEnv* env) {
    CompiledFrame frame(env);
    kHost.set(self, frame.text(""));
    kResourceRecords.set(self, nullptr);
    frame.constructSuper(self, type, bubbles, cancelable);
    namespace Name = Abc::DNSResolverEvent::Instance::Name;
    frame.setProperty(Name::host, self, host);
    frame.setProperty(Name::resourceRecords, self, resourceRecords);
    return kUndefinedValue;
}

TaggedValue DNSResolverEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::DNSResolverEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::LOOKUP, "lookup"}});
}

ScriptInstance* DNSResolverEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::DNSResolverEvent::Instance::Name;
    return eventbodies::cloneEvent(
        frame, self, Abc::DNSResolverEvent::kName,
        {frame.getProperty(Name::host, self), frame.getProperty(Name::resourceRecords, self)});
}

String* DNSResolverEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "DNSResolverEvent",
                       {"type", "bubbles", "cancelable", "host", "resourceRecords"});
}

FIELD_PROPERTY(DNSResolverEvent, host, String*, kHost)
FIELD_PROPERTY(DNSResolverEvent, resourceRecords, ScriptInstance*, kResourceRecords)

TaggedValue Script_DNSResolverEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::DNSResolverEvent::kClassId,
                                         Abc::Script_DNSResolverEvent::Global::Name::DNSResolverEvent, env);
}

// ---- LocationChangeEvent ----

TaggedValue LocationChangeEvent::constructor(ScriptInstance* self, String* type, bool bubbles,
                                             bool cancelable, String* location, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kLocation.set(self, location);
    return kUndefinedValue;
}

TaggedValue LocationChangeEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::LocationChangeEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<String*>(Static::kAnchor, 0),
                                       {{Static::Offset::LOCATION_CHANGE, "locationChange"},
                                        {Static::Offset::LOCATION_CHANGING, "locationChanging"}});
}

ScriptInstance* LocationChangeEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::LocationChangeEvent::kName, kLocation);
}

String* LocationChangeEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "LocationChangeEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "location"});
}

FIELD_PROPERTY(LocationChangeEvent, location, String*, kLocation)

TaggedValue Script_LocationChangeEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::LocationChangeEvent::kClassId,
                                         Abc::Script_LocationChangeEvent::Global::Name::LocationChangeEvent,
                                         env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
