// Extension descriptors: extension.xml read by local names in any
// namespace, texts as they stand, and the platform entry chosen for this
// platform; the symbol names of entry points; the extension table.
#include <gtest/gtest.h>

#include <string>

#include "extensions/CTExtensionDescriptor.h"
#include "extensions/ExtensionSymbolTable.h"
#include "extensions/ExtensionTable.h"
#include "extensions/NativeExtension.h"
#include "platform/ios/player/CTGlobals.h"

namespace {

std::optional<ExtensionInfo> chosenFor(const char* platforms) {
    const std::string document = std::string(
                                     "<extension xmlns='http://ns.korva.com/qor/extension/3.1'>"
                                     "<id>com.example.Ext</id><platforms>") +
                                 platforms + "</platforms></extension>";
    const std::optional<CTExtensionDescriptor> descriptor = CTExtensionDescriptor::initWithData(document);
    if (!descriptor)
        return std::nullopt;
    return chooseExtensionPlatform("com.example.Ext", descriptor->platformInfoArray());
}

TEST(ExtensionDescriptorTest, ReadsTheElementsByLocalNameWithTheirTextsAsTheyStand) {
    const std::optional<CTExtensionDescriptor> descriptor = CTExtensionDescriptor::initWithData(
        "<?xml version='1.0'?>\n"
        "<q:extension xmlns:q='http://ns.korva.com/qor/extension/3.1'>\n"
        "  <q:id>com.example.Ext</q:id><versionNumber>1.2 </versionNumber>\n"
        "  <platforms><platform name='iPhone-ARM' other='x'><applicationDeployment>"
        "<nativeLibrary>libExt.a</nativeLibrary><initializer> ExtInit</initializer>"
        "<finalizer>Ext&amp;Fin</finalizer></applicationDeployment></platform>"
        "<platform><deviceDeployment/></platform></platforms>\n"
        "</q:extension>");
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->namespaceURI(), "http://ns.korva.com/qor/extension/3.1");
    EXPECT_EQ(descriptor->extensionId(), "com.example.Ext");
    EXPECT_EQ(descriptor->versionNumber(), "1.2 ");
    ASSERT_EQ(descriptor->platformInfoArray().size(), 2u);
    const ExtensionPlatformEntry& first = descriptor->platformInfoArray()[0];
    EXPECT_EQ(first.platformName, "iPhone-ARM");
    EXPECT_TRUE(first.extIsAppDeployed);
    EXPECT_EQ(first.nativeLibrary, "libExt.a");
    EXPECT_EQ(first.initializerName, " ExtInit");
    EXPECT_EQ(first.finalizerName, "Ext&Fin");
    const ExtensionPlatformEntry& second = descriptor->platformInfoArray()[1];
    EXPECT_EQ(second.platformName, "");
    EXPECT_FALSE(second.extIsAppDeployed);
    EXPECT_FALSE(second.finalizerName);
}

TEST(ExtensionDescriptorTest, MalformedDocumentsAndExternalEntitiesAreRefused) {
    EXPECT_FALSE(CTExtensionDescriptor::initWithData("<extension><id>x</extension>"));
    EXPECT_FALSE(CTExtensionDescriptor::initWithData(""));
    // An external entity is never read: its reference stands for nothing.
    const std::optional<CTExtensionDescriptor> external = CTExtensionDescriptor::initWithData(
        "<!DOCTYPE e [<!ENTITY x SYSTEM 'file:///etc/hostname'>]><extension><id>&x;</id></extension>");
    ASSERT_TRUE(external);
    EXPECT_EQ(external->extensionId(), "");
    EXPECT_FALSE(CTExtensionDescriptor::initWithContentsOfFile("/nonexistent/extension.xml"));
}

TEST(ExtensionDescriptorTest, TheCurrentPlatformWinsWhereverItStandsElseTheLastDefault) {
    struct Case {
        const char* platforms;
        const char* library;  // of the chosen entry; null for none
    };
    const Case cases[] = {
        {"<platform name='default'><nativeLibrary>d</nativeLibrary></platform>"
         "<platform name='iPhone-ARM'><nativeLibrary>i</nativeLibrary></platform>",
         "i"},
        {"<platform name='iPhone-ARM'><nativeLibrary>i</nativeLibrary></platform>"
         "<platform name='default'><nativeLibrary>d</nativeLibrary></platform>",
         "i"},
        {"<platform name='default'><nativeLibrary>d1</nativeLibrary></platform>"
         "<platform name='Android-ARM'><nativeLibrary>a</nativeLibrary></platform>"
         "<platform name='default'><nativeLibrary>d2</nativeLibrary></platform>",
         "d2"},
        {"<platform name='Android-ARM'><nativeLibrary>a</nativeLibrary></platform>", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<ExtensionInfo> info = chosenFor(c.platforms);
        if (c.library == nullptr) {
            EXPECT_FALSE(info) << c.platforms;
            continue;
        }
        ASSERT_TRUE(info) << c.platforms;
        EXPECT_EQ(info->nativeLibName, c.library);
    }
}

TEST(ExtensionDescriptorTest, AnInitializerNameIsLookedUpAsItStandsOrAfterTheIdWhenSymbolsAreHidden) {
    EXPECT_EQ(extensionSymbolName("com.x.Ext", "ExtInit", false), "ExtInit");
    EXPECT_EQ(extensionSymbolName("com.x.Ext", "ExtInit", true), "com.x.Ext_ExtInit");
    EXPECT_EQ(extensionSymbolName("com.x.Ext", "", true), "");
    EXPECT_NE(findExtensionSymbol("TestExtInitializer"), nullptr);
    EXPECT_EQ(findExtensionSymbol(" TestExtInitializer"), nullptr);
    EXPECT_EQ(findExtensionSymbol("TestExtInitializer "), nullptr);
    EXPECT_EQ(findExtensionSymbol(nullptr), nullptr);
}

TEST(ExtensionDescriptorTest, AnIdRegisteredTwiceKeepsItsFirstExtension) {
    CTGlobals globals;
    EXPECT_EQ(findNativeExtension(globals, "com.x.Ext"), nullptr);
    NativeExtension* first = registerNativeExtension(globals, {"com.x.Ext", "/a", false, "", "Init", ""});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registerNativeExtension(globals, {"com.x.Ext", "/b", false, "", "Init", ""}), nullptr);
    EXPECT_EQ(findNativeExtension(globals, "com.x.Ext"), first);
    EXPECT_EQ(first->directory(), "/a");
}

}  // namespace
