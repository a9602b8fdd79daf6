// The network information classes: NetworkInfo is not available on this
// platform; InterfaceAddress, NetworkInterface and IPVersion are data with
// their initial values.
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class NetworkInfoTest : public NetScriptTest {};

TEST_F(NetworkInfoTest, NetworkInfoIsUnsupportedAndCannotBeMade) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue info = toplevel->playerClass(Abc::NetworkInfo::kClassId)->toValue();
        EXPECT_TRUE(get(toplevel, info, "isSupported") == Nerith::kFalseValue);
        EXPECT_TRUE(Nerith::isNull(get(toplevel, info, "networkInfo")));
        const Raised error = raised(core, [&] { make(toplevel, Abc::NetworkInfo::kClassId); });
        EXPECT_EQ(error.name, "ArgumentError");
        EXPECT_EQ(error.id, 2012);
        EXPECT_NE(error.message.find("NetworkInfo"), std::string::npos) << error.message;
    });
}

TEST_F(NetworkInfoTest, InterfaceRecordsStartWithTheirInitialValues) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* address = make(toplevel, Abc::InterfaceAddress::kClassId);
        EXPECT_EQ(core.valueToNumber(get(toplevel, address->toValue(), "prefixLength")), -1);
        EXPECT_EQ(textOf(core, get(toplevel, address->toValue(), "ipVersion")), "IPv4");
        EXPECT_EQ(textOf(core, get(toplevel, address->toValue(), "address")), "");
        Nerith::ScriptInstance* device = make(toplevel, Abc::NetworkInterface::kClassId);
        EXPECT_EQ(core.valueToNumber(get(toplevel, device->toValue(), "mtu")), -1);
        EXPECT_TRUE(Nerith::isNull(get(toplevel, device->toValue(), "addresses")));
        EXPECT_TRUE(get(toplevel, device->toValue(), "active") == Nerith::kFalseValue);
        const Nerith::TaggedValue versions = toplevel->playerClass(Abc::IPVersion::kClassId)->toValue();
        EXPECT_EQ(textOf(core, get(toplevel, versions, "IPV6")), "IPv6");
    });
}

}  // namespace
}  // namespace net_script_testing
