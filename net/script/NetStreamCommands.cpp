// The natives of NetStream that stand in for the engine stream until
// streams are made from script: the constructor's checks, the kept
// commands, and Error 1001 for the rest.
#include <string>

#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr const char* kServerPeerID = "connectToQTL";

bool startsWithGroupMark(const std::string& text) {
    return text.size() >= 2 && (text[0] == 'G' || text[0] == 'g') && text[1] == ':';
}

}  // namespace

void NetStreamObject::notBuilt(const char* member) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->throwError(Nerith::kErrorNotImplemented,
                         toplevel->errorArg((std::string("NetStream/") + member).c_str()));
}

void NetStreamObject::ctor(Nerith::ScriptInstance* connection, Nerith::String* peerID) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    NetConnectionObject* netConnection = NetConnectionObject::connectedOrThrow(connection, this);
    const bool peerToPeer = netConnection->isPeerToPeer();
    const std::string id = peerID != nullptr ? std::string(Nerith::UTF8Text(peerID).c_str()) : std::string();
    const bool refused =
        peerToPeer ? peerID == nullptr : peerID == nullptr || startsWithGroupMark(id) || id != kServerPeerID;
    if (refused)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorNetConnectionFailed,
                                          {toplevel->errorArg(peerID != nullptr ? id.c_str() : "null")});
}

void NetStreamObject::onResult(int32_t) {
    notBuilt("onResult");
}

Nerith::TaggedValue NetStreamObject::invoke(uint32_t code, Nerith::TaggedValue* args, uint32_t argc) {
    return m_commands.issue(toplevel(), code, args, argc);
}

Nerith::TaggedValue NetStreamObject::invokeWithArgsArray(uint32_t code, Nerith::ScriptInstance* args) {
    return m_commands.issueArray(toplevel(), code, args != nullptr ? args->asArrayObject() : nullptr);
}

void NetStreamObject::dispose() {
    notBuilt("dispose");
}

void NetStreamObject::play(Nerith::TaggedValue*, uint32_t) {
    notBuilt("play");
}

void NetStreamObject::play2(Nerith::ScriptInstance*) {
    notBuilt("play2");
}

void NetStreamObject::preloadEmbeddedData(Nerith::ScriptInstance*) {
    notBuilt("preloadEmbeddedData");
}

void NetStreamObject::appendBytes(Nerith::ScriptInstance*) {
    notBuilt("appendBytes");
}

void NetStreamObject::appendBytesAction(Nerith::String*) {
    notBuilt("appendBytesAction");
}

Nerith::ScriptInstance* NetStreamObject::get_multicastInfo() {
    notBuilt("get multicastInfo");
}

uint32_t NetStreamObject::get_objectEncoding() {
    notBuilt("get objectEncoding");
}

Nerith::String* NetStreamObject::get_farID() {
    notBuilt("get farID");
}

Nerith::String* NetStreamObject::get_nearNonce() {
    notBuilt("get nearNonce");
}

Nerith::String* NetStreamObject::get_farNonce() {
    notBuilt("get farNonce");
}

Nerith::ScriptInstance* NetStreamObject::get_soundTransform() {
    notBuilt("get soundTransform");
}

void NetStreamObject::set_soundTransform(Nerith::ScriptInstance*) {
    notBuilt("set soundTransform");
}

bool NetStreamObject::get_checkPolicyFile() {
    notBuilt("get checkPolicyFile");
}

void NetStreamObject::set_checkPolicyFile(bool) {
    notBuilt("set checkPolicyFile");
}

bool NetStreamObject::get_useHardwareDecoder() {
    notBuilt("get useHardwareDecoder");
}

void NetStreamObject::set_useHardwareDecoder(bool) {
    notBuilt("set useHardwareDecoder");
}

bool NetStreamObject::get_useJitterBuffer() {
    notBuilt("get useJitterBuffer");
}

void NetStreamObject::set_useJitterBuffer(bool) {
    notBuilt("set useJitterBuffer");
}

Nerith::TaggedValue NetStreamObject::get_videoStreamSettings() {
    notBuilt("get videoStreamSettings");
}

void NetStreamObject::set_videoStreamSettings(Nerith::TaggedValue) {
    notBuilt("set videoStreamSettings");
}

double NetStreamObject::get_multicastPushNeighborLimit() {
    notBuilt("get multicastPushNeighborLimit");
}

void NetStreamObject::set_multicastPushNeighborLimit(double) {
    notBuilt("set multicastPushNeighborLimit");
}

double NetStreamObject::get_multicastWindowDuration() {
    notBuilt("get multicastWindowDuration");
}

void NetStreamObject::set_multicastWindowDuration(double) {
    notBuilt("set multicastWindowDuration");
}

double NetStreamObject::get_multicastRelayMarginDuration() {
    notBuilt("get multicastRelayMarginDuration");
}

void NetStreamObject::set_multicastRelayMarginDuration(double) {
    notBuilt("set multicastRelayMarginDuration");
}

double NetStreamObject::get_multicastAvailabilityUpdatePeriod() {
    notBuilt("get multicastAvailabilityUpdatePeriod");
}

void NetStreamObject::set_multicastAvailabilityUpdatePeriod(double) {
    notBuilt("set multicastAvailabilityUpdatePeriod");
}

double NetStreamObject::get_multicastFetchPeriod() {
    notBuilt("get multicastFetchPeriod");
}

void NetStreamObject::set_multicastFetchPeriod(double) {
    notBuilt("set multicastFetchPeriod");
}

bool NetStreamObject::get_multicastAvailabilitySendToAll() {
    notBuilt("get multicastAvailabilitySendToAll");
}

void NetStreamObject::set_multicastAvailabilitySendToAll(bool) {
    notBuilt("set multicastAvailabilitySendToAll");
}

bool NetStreamObject::get_audioReliable() {
    notBuilt("get audioReliable");
}

void NetStreamObject::set_audioReliable(bool) {
    notBuilt("set audioReliable");
}

bool NetStreamObject::get_videoReliable() {
    notBuilt("get videoReliable");
}

void NetStreamObject::set_videoReliable(bool) {
    notBuilt("set videoReliable");
}

bool NetStreamObject::get_dataReliable() {
    notBuilt("get dataReliable");
}

void NetStreamObject::set_dataReliable(bool) {
    notBuilt("set dataReliable");
}

bool NetStreamObject::get_audioSampleAccess() {
    notBuilt("get audioSampleAccess");
}

void NetStreamObject::set_audioSampleAccess(bool) {
    notBuilt("set audioSampleAccess");
}

bool NetStreamObject::get_videoSampleAccess() {
    notBuilt("get videoSampleAccess");
}

void NetStreamObject::set_videoSampleAccess(bool) {
    notBuilt("set videoSampleAccess");
}

}  // namespace PlayerScript
