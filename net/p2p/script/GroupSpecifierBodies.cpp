// The compiled bodies of GroupSpecifier: each field holds the hex text of
// its option(s); the groupspec is their concatenation in a fixed order, the
// authorizations the two password options. The text helpers are
// GroupspecText's; a GroupspecError becomes the script error it names.
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/p2p/script/GroupspecObject.h"
#include "net/p2p/script/GroupspecText.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Slots = Abc::GroupSpecifier::Instance;

using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

constexpr int32_t kFirstVersionOption = 18;
constexpr int32_t kMaxSupportedVersion = 2;

// The option types.
enum OptionType : uint32_t {
    kRouting = 0x00,
    kMulticast = 0x01,
    kObjectReplication = 0x02,
    kPosting = 0x03,
    kPublishDigest = 0x05,
    kPostingDigest = 0x07,
    kMulticastAddress = 0x0a,
    kBootstrapPeer = 0x0b,
    kServerChannel = 0x0c,
    kPeerToPeerDisabled = 0x0d,
    kName = 0x0e,
    kPublishAuthorization = 0x15,
    kPostingAuthorization = 0x17,
    kMemberUpdates = 0x1b,
    kMinimumVersion = 0x7f,
};

std::string utf8(String* text) {
    return std::string(Nerith::UTF8Text(text).c_str(), size_t(Nerith::UTF8Text(text).length()));
}

String* scriptText(ScriptInstance* self, const std::string& text) {
    return self->core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

// The instance's slot area, taken once outside the templates: clang 14
// cannot evaluate the immediate call with a template's offset.
constexpr auto kInstanceSlots = Nerith::slotField<String*, GroupspecObject>(Slots::kAnchor, 0);

template <uint32_t Offset>
std::string field(ScriptInstance* self) {
    String* text = Nerith::SlotField<String*>(kInstanceSlots.offset() + Offset).get(self);
    return text != nullptr ? utf8(text) : std::string();
}

template <uint32_t Offset>
void setField(ScriptInstance* self, const std::string& text) {
    Nerith::SlotField<String*>(kInstanceSlots.offset() + Offset).set(self, scriptText(self, text));
}

auto versionField() {
    return Nerith::slotField<int32_t, GroupspecObject>(Slots::kAnchor, Slots::Offset::m_minGroupspecVersion);
}

// The script error a text helper raised.
[[noreturn]] void raise(CompiledFrame& frame, ScriptInstance* self, const groupspec::GroupspecError& error) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    const uint32_t classId = error.kind == groupspec::GroupspecError::kRange
                                 ? Nerith::kBuiltinClassRangeError
                                 : Nerith::kBuiltinClassArgumentError;
    frame.throwValue(
        frame.construct(toplevel->builtinClass(classId)->toValue(), frame.text(error.message.c_str())));
}

// Runs a text helper, its error raised as a script error.
template <class Body>
std::string guarded(CompiledFrame& frame, ScriptInstance* self, Body&& body) {
    std::string result;
    bool failed = false;
    groupspec::GroupspecError error{groupspec::GroupspecError::kArgument, ""};
    try {
        result = body();
    } catch (const groupspec::GroupspecError& raised) {
        failed = true;
        error = raised;
    }
    if (failed)
        raise(frame, self, error);
    return result;
}

groupspec::PortValue portOf(ScriptInstance* self, TaggedValue port) {
    if (Nerith::isNullOrUndefined(port))
        return groupspec::PortValue::none();
    return {false, Nerith::AvmCore::valueToBoolean(port), self->core()->valueToInt32(port)};
}

std::string textBytesHex(String* text) {
    const Nerith::UTF8Text bytes(text);
    return groupspec::bytesToHex(bytes.bytes(), size_t(bytes.length()));
}

std::string bytesHex(ScriptInstance* byteArray) {
    const Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(byteArray)->store();
    return groupspec::bytesToHex(store.bytes(), store.length());
}

ScriptInstance* newBytes(ScriptInstance* self, String* text) {
    Nerith::ClassClosure* cls =
        PlayerToplevel::of(self)->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    auto* array = static_cast<Nerith::ByteArrayObject*>(cls->constructNoArguments());
    const Nerith::UTF8Text bytes(text);
    array->store().write(bytes.bytes(), uint32_t(bytes.length()));
    return array;
}

// The class's calcSHA256Digest.
std::string digestOf(ScriptInstance* self, ScriptInstance* byteArray) {
    auto* cls =
        static_cast<GroupspecClass*>(PlayerToplevel::of(self)->playerClass(Abc::GroupSpecifier::kClassId));
    return utf8(cls->calcSHA256Digest(byteArray));
}

// SaltedSHA256: the salt's bytes, then the digest of salt followed by data.
std::string saltedDigest(ScriptInstance* self, String* salt, ScriptInstance* data) {
    if (salt == nullptr || salt->length() == 0)
        return digestOf(self, data);
    ScriptInstance* salted = newBytes(self, salt);
    const std::string saltHex = bytesHex(salted);
    const Nerith::ByteArray& dataStore = static_cast<Nerith::ByteArrayObject*>(data)->store();
    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(salted)->store();
    store.write(dataStore.bytes(), dataStore.length());
    store.setPosition(0);
    return saltHex + digestOf(self, salted);
}

// The password setters: the authorization and the salted digest options,
// both empty for no password.
template <uint32_t AuthOffset, uint32_t DigestOffset>
void setPassword(CompiledFrame& frame, ScriptInstance* self, String* password, String* salt,
                 uint32_t authType, uint32_t digestType) {
    if (password == nullptr || password->length() == 0) {
        setField<DigestOffset>(self, "");
        setField<AuthOffset>(self, "");
        return;
    }
    ScriptInstance* bytes = newBytes(self, password);
    static_cast<Nerith::ByteArrayObject*>(bytes)->store().setPosition(0);
    setField<AuthOffset>(
        self, guarded(frame, self, [&] { return groupspec::toOption(authType, bytesHex(bytes)); }));
    const std::string digest = saltedDigest(self, salt, bytes);
    setField<DigestOffset>(self,
                           guarded(frame, self, [&] { return groupspec::toOption(digestType, digest); }));
}

template <uint32_t Offset>
void setFlag(ScriptInstance* self, bool enabled, uint32_t type) {
    setField<Offset>(self, enabled ? groupspec::toOption(type, "") : std::string());
}

template <uint32_t Offset>
bool flag(ScriptInstance* self) {
    return !field<Offset>(self).empty();
}

std::string groupspecText(ScriptInstance* self) {
    std::string text = "G:";
    const int32_t version = versionField().get(self);
    if (version > 1)
        text += groupspec::toOption(kMinimumVersion, groupspec::vlu(uint32_t(version)));
    text += field<Slots::Offset::m_routing>(self) + field<Slots::Offset::m_multicast>(self) +
            field<Slots::Offset::m_objectReplication>(self) + field<Slots::Offset::m_posting>(self) +
            field<Slots::Offset::m_publishAuthHash>(self) + field<Slots::Offset::m_postingAuthHash>(self) +
            field<Slots::Offset::m_openServerChannel>(self) +
            field<Slots::Offset::m_disablePeerToPeer>(self) + field<Slots::Offset::m_tag>(self) +
            field<Slots::Offset::m_unique>(self) + field<Slots::Offset::m_ipMulticastMemberUpdates>(self);
    return text + "00" + field<Slots::Offset::m_ipMulticastAddresses>(self) +
           field<Slots::Offset::m_bootstrapPeers>(self);
}

std::string authorizationsText(ScriptInstance* self) {
    return field<Slots::Offset::m_publishAuth>(self) + field<Slots::Offset::m_postingAuth>(self);
}

std::string multicastOption(CompiledFrame& frame, ScriptInstance* self, String* address, TaggedValue port,
                            String* source) {
    const std::string sourceText = source != nullptr ? utf8(source) : std::string();
    return guarded(frame, self, [&] {
        return groupspec::encodeIPMulticastAddress(utf8(address), portOf(self, port),
                                                   source != nullptr ? &sourceText : nullptr);
    });
}

}  // namespace

TaggedValue GroupSpecifier::constructor(ScriptInstance* self, String* name, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    if (name == nullptr || name->length() == 0)
        raise(frame, self, {groupspec::GroupspecError::kArgument, "Name can not be empty"});
    setField<Slots::Offset::m_tag>(self, groupspec::toOption(kName, textBytesHex(name)));
    setField<Slots::Offset::m_unique>(self, "");
    setField<Slots::Offset::m_routing>(self, "");
    setField<Slots::Offset::m_multicast>(self, "");
    setField<Slots::Offset::m_objectReplication>(self, "");
    setField<Slots::Offset::m_posting>(self, "");
    setPassword<Slots::Offset::m_publishAuth, Slots::Offset::m_publishAuthHash>(
        frame, self, nullptr, nullptr, kPublishAuthorization, kPublishDigest);
    setPassword<Slots::Offset::m_postingAuth, Slots::Offset::m_postingAuthHash>(
        frame, self, nullptr, nullptr, kPostingAuthorization, kPostingDigest);
    setField<Slots::Offset::m_ipMulticastAddresses>(self, "");
    setField<Slots::Offset::m_bootstrapPeers>(self, "");
    setField<Slots::Offset::m_openServerChannel>(self, "");
    setField<Slots::Offset::m_disablePeerToPeer>(self, "");
    setField<Slots::Offset::m_ipMulticastMemberUpdates>(self, "");
    versionField().set(self,
                       static_cast<GroupspecObject*>(self)->get_swfVersion() >= kFirstVersionOption ? 2 : 1);
    return Nerith::kUndefinedValue;
}

TaggedValue GroupSpecifier::makeUnique(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* cls =
        static_cast<GroupspecClass*>(PlayerToplevel::of(self)->playerClass(Abc::GroupSpecifier::kClassId));
    setField<Slots::Offset::m_unique>(self, groupspec::toOption(kName, utf8(cls->GetCryptoRandomString(32))));
    return Nerith::kUndefinedValue;
}

#define GROUPSPEC_FLAG(Name, Field, Type)                                                        \
    bool GroupSpecifier::get_##Name(ScriptInstance* self, MethodEnv* env) {                      \
        CompiledFrame frame(env);                                                                \
        return flag<Slots::Offset::Field>(self);                                                 \
    }                                                                                            \
    TaggedValue GroupSpecifier::set_##Name(ScriptInstance* self, bool enabled, MethodEnv* env) { \
        CompiledFrame frame(env);                                                                \
        setFlag<Slots::Offset::Field>(self, enabled, Type);                                      \
        return Nerith::kUndefinedValue;                                                          \
    }

GROUPSPEC_FLAG(routingEnabled, m_routing, kRouting)
GROUPSPEC_FLAG(multicastEnabled, m_multicast, kMulticast)
GROUPSPEC_FLAG(objectReplicationEnabled, m_objectReplication, kObjectReplication)
GROUPSPEC_FLAG(postingEnabled, m_posting, kPosting)
GROUPSPEC_FLAG(peerToPeerDisabled, m_disablePeerToPeer, kPeerToPeerDisabled)
GROUPSPEC_FLAG(ipMulticastMemberUpdatesEnabled, m_ipMulticastMemberUpdates, kMemberUpdates)
GROUPSPEC_FLAG(serverChannelEnabled, m_openServerChannel, kServerChannel)

#undef GROUPSPEC_FLAG

TaggedValue GroupSpecifier::setPublishPassword(ScriptInstance* self, String* password, String* salt,
                                               MethodEnv* env) {
    CompiledFrame frame(env);
    setPassword<Slots::Offset::m_publishAuth, Slots::Offset::m_publishAuthHash>(
        frame, self, password, salt, kPublishAuthorization, kPublishDigest);
    return Nerith::kUndefinedValue;
}

TaggedValue GroupSpecifier::setPostingPassword(ScriptInstance* self, String* password, String* salt,
                                               MethodEnv* env) {
    CompiledFrame frame(env);
    setPassword<Slots::Offset::m_postingAuth, Slots::Offset::m_postingAuthHash>(
        frame, self, password, salt, kPostingAuthorization, kPostingDigest);
    return Nerith::kUndefinedValue;
}

TaggedValue GroupSpecifier::addBootstrapPeer(ScriptInstance* self, String* peerID, MethodEnv* env) {
    CompiledFrame frame(env);
    setField<Slots::Offset::m_bootstrapPeers>(self, field<Slots::Offset::m_bootstrapPeers>(self) +
                                                        groupspec::toOption(kBootstrapPeer, utf8(peerID)));
    return Nerith::kUndefinedValue;
}

// The option is complete before it is appended: a failure leaves the list.
TaggedValue GroupSpecifier::addIPMulticastAddress(ScriptInstance* self, String* address, TaggedValue port,
                                                  String* source, MethodEnv* env) {
    CompiledFrame frame(env);
    const std::string option = multicastOption(frame, self, address, port, source);
    setField<Slots::Offset::m_ipMulticastAddresses>(
        self, field<Slots::Offset::m_ipMulticastAddresses>(self) + option);
    return Nerith::kUndefinedValue;
}

String* GroupSpecifier::groupspecWithoutAuthorizations(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, groupspecText(self));
}

String* GroupSpecifier::authorizations(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, authorizationsText(self));
}

String* GroupSpecifier::groupspecWithAuthorizations(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, groupspecText(self) + authorizationsText(self));
}

String* GroupSpecifier::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, groupspecText(self) + authorizationsText(self));
}

std::int32_t GroupSpecifier::get_minGroupspecVersion(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return versionField().get(self);
}

TaggedValue GroupSpecifier::set_minGroupspecVersion(ScriptInstance* self, std::int32_t version,
                                                    MethodEnv* env) {
    CompiledFrame frame(env);
    versionField().set(self, version < 1 ? 1 : version);
    return Nerith::kUndefinedValue;
}

TaggedValue GroupSpecifier::clearIPMulticastAddresses(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    setField<Slots::Offset::m_ipMulticastAddresses>(self, "");
    return Nerith::kUndefinedValue;
}

TaggedValue GroupSpecifier::clearBootstrapPeers(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    setField<Slots::Offset::m_bootstrapPeers>(self, "");
    return Nerith::kUndefinedValue;
}

String* GroupSpecifier::groupspecExtras(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, field<Slots::Offset::m_ipMulticastAddresses>(self) +
                                field<Slots::Offset::m_bootstrapPeers>(self));
}

std::int32_t GroupSpecifier::static_get_maxSupportedGroupspecVersion(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kMaxSupportedVersion;
}

String* GroupSpecifier::static_encodePostingAuthorization(ScriptInstance* self, String* password,
                                                          MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, groupspec::toOption(kPostingAuthorization, textBytesHex(password)));
}

String* GroupSpecifier::static_encodePublishAuthorization(ScriptInstance* self, String* password,
                                                          MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, groupspec::toOption(kPublishAuthorization, textBytesHex(password)));
}

String* GroupSpecifier::static_encodeIPMulticastAddressSpec(ScriptInstance* self, String* address,
                                                            TaggedValue port, String* source,
                                                            MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, multicastOption(frame, self, address, port, source));
}

String* GroupSpecifier::static_encodeBootstrapPeerIDSpec(ScriptInstance* self, String* peerID,
                                                         MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, groupspec::toOption(kBootstrapPeer, utf8(peerID)));
}

String* GroupSpecifier::static_toOption(ScriptInstance* self, std::uint32_t type, String* value,
                                        MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, guarded(frame, self, [&] { return groupspec::toOption(type, utf8(value)); }));
}

String* GroupSpecifier::static_vlu(ScriptInstance* self, std::uint32_t v, MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, groupspec::vlu(v));
}

String* GroupSpecifier::static_hexByte(ScriptInstance* self, std::uint32_t v, MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, guarded(frame, self, [&] { return groupspec::hexByte(v); }));
}

String* GroupSpecifier::static_byteArrayToHex(ScriptInstance* self, ScriptInstance* b, MethodEnv* env) {
    CompiledFrame frame(env);
    if (b == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return scriptText(self, bytesHex(b));
}

ScriptInstance* GroupSpecifier::static_stringToBytes(ScriptInstance* self, String* s, MethodEnv* env) {
    CompiledFrame frame(env);
    return newBytes(self, s);
}

String* GroupSpecifier::static_SHA256(ScriptInstance* self, ScriptInstance* b, MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, digestOf(self, b));
}

String* GroupSpecifier::static_SaltedSHA256(ScriptInstance* self, String* salt, ScriptInstance* data,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    if (data == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return scriptText(self, saltedDigest(self, salt, data));
}

String* GroupSpecifier::static_inet_ptohex4(ScriptInstance* self, String* address, TaggedValue port,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(
        self, guarded(frame, self, [&] { return groupspec::inetToHex4(utf8(address), portOf(self, port)); }));
}

String* GroupSpecifier::static_inet_ptohex6(ScriptInstance* self, String* address, TaggedValue port,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(
        self, guarded(frame, self, [&] { return groupspec::inetToHex6(utf8(address), portOf(self, port)); }));
}

String* GroupSpecifier::static_encodeIPMulticastAddress(ScriptInstance* self, String* address,
                                                        TaggedValue port, String* source, MethodEnv* env) {
    CompiledFrame frame(env);
    return scriptText(self, multicastOption(frame, self, address, port, source));
}

TaggedValue GroupSpecifier::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_GroupSpecifier::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::GroupSpecifier::kClassId,
                                       Abc::Script_GroupSpecifier::Global::Name::GroupSpecifier,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
