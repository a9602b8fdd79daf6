// The compiled bodies of NetworkInfo, NetworkInterface, InterfaceAddress and
// IPVersion, and the script initializers that define them. NetworkInfo is
// not available on this platform; the other three are plain data.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace AddressSlots = Abc::InterfaceAddress::Instance;
constexpr auto kAddress = Nerith::slotField<Nerith::String*>(AddressSlots::kAnchor, AddressSlots::Offset::address);
constexpr auto kBroadcast =
    Nerith::slotField<Nerith::String*>(AddressSlots::kAnchor, AddressSlots::Offset::broadcast);
constexpr auto kPrefixLength =
    Nerith::slotField<int32_t>(AddressSlots::kAnchor, AddressSlots::Offset::prefixLength);
constexpr auto kIpVersion =
    Nerith::slotField<Nerith::String*>(AddressSlots::kAnchor, AddressSlots::Offset::ipVersion);

namespace InterfaceSlots = Abc::NetworkInterface::Instance;
constexpr auto kInterfaceName = Nerith::slotField<Nerith::String*>(InterfaceSlots::kAnchor, InterfaceSlots::Offset::name);
constexpr auto kDisplayName =
    Nerith::slotField<Nerith::String*>(InterfaceSlots::kAnchor, InterfaceSlots::Offset::displayName);
constexpr auto kMtu = Nerith::slotField<int32_t>(InterfaceSlots::kAnchor, InterfaceSlots::Offset::mtu);
constexpr auto kHardwareAddress =
    Nerith::slotField<Nerith::String*>(InterfaceSlots::kAnchor, InterfaceSlots::Offset::hardwareAddress);
constexpr auto kActive = Nerith::slotField<bool>(InterfaceSlots::kAnchor, InterfaceSlots::Offset::active);

}  // namespace

// ---- IPVersion ----

ENUMERATION_CLASS_BODIES(IPVersion, StringConstant, {Offset::IPV4, "IPv4"}, {Offset::IPV6, "IPv6"})

// ---- InterfaceAddress ----

// address = ""; broadcast = ""; prefixLength = -1; ipVersion = "IPv4"; super();
TaggedValue InterfaceAddress::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::String* empty = frame.core()->emptyString();
    kAddress.set(self, empty);
    kBroadcast.set(self, empty);
    kPrefixLength.set(self, -1);
    kIpVersion.set(self, frame.core()->internCString("IPv4"));
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue InterfaceAddress::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_InterfaceAddress::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::InterfaceAddress::kClassId,
                                       Abc::Script_InterfaceAddress::Global::Name::InterfaceAddress,
                                       {Abc::Referenced::Object}, env);
}

// ---- NetworkInterface ----

// The texts empty, mtu -1, inactive, no addresses, parent or sub-interfaces;
// then super().
TaggedValue NetworkInterface::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::String* empty = frame.core()->emptyString();
    kInterfaceName.set(self, empty);
    kDisplayName.set(self, empty);
    kMtu.set(self, -1);
    kHardwareAddress.set(self, empty);
    kActive.set(self, false);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue NetworkInterface::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NetworkInterface::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NetworkInterface::kClassId,
                                       Abc::Script_NetworkInterface::Global::Name::NetworkInterface,
                                       {Abc::Referenced::Object}, env);
}

// ---- NetworkInfo ----

// super(); throw new ArgumentError(2012, "NetworkInfo"): the platform
// reports no interfaces.
TaggedValue NetworkInfo::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<PlayerToplevel*>(frame.toplevel())
        ->throwArgumentErrorName(Nerith::kErrorClassCannotBeInstantiated, "NetworkInfo");
}

bool NetworkInfo::static_get_isSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

ScriptInstance* NetworkInfo::static_get_networkInfo(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return nullptr;
}

TaggedValue NetworkInfo::findInterfaces(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::kNullObjectValue;
}

TaggedValue NetworkInfo::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NetworkInfo::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NetworkInfo::kClassId,
                                       Abc::Script_NetworkInfo::Global::Name::NetworkInfo,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
