// The game's bundle in the build tree, read as the shell reads it: the info
// property list through the application descriptor, and
// META-INF/QOR/application.xml as script code reads the application's
// descriptor, and the runtime's framework with its interface texts.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "CoreLibraryConstants.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/DescriptorNamespaces.h"
#include "platform/ioskit/Bundle.h"
#include "player/runtime/Deleteable.h"
#include "player/runtime/UITextReader.h"
#include "tests/game/GameBundleLocation.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/objects/ClassClosure.h"

namespace {

using namespace player_script_testing;

const std::vector<std::string> kGameExtensionIds = {
    "com.promoboard.plugin.qor", "com.lanternplay.extensions.RatePrompt", "com.lanternplay.extensions.AdNet",
    "com.courtside.nativeExtensions.GameService"};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game's bundle as the main bundle for one test.
class GameBundleTest : public PlayerScriptTest {
protected:
    void SetUp() override {
        PlayerScriptTest::SetUp();
        m_previousMain = ioskit::Bundle::main().path();
        ioskit::Bundle::setMainBundlePath(game_testing::gameBundleDir());
        CTAppDescriptor::resetForTesting();
    }
    void TearDown() override {
        ioskit::Bundle::setMainBundlePath(m_previousMain);
        CTAppDescriptor::resetForTesting();
        PlayerScriptTest::TearDown();
    }

private:
    std::string m_previousMain;
};

TEST_F(GameBundleTest, ThePropertyListGivesTheGamesSettings) {
    CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
    EXPECT_EQ(descriptor.initialWindowContent(), "Dravin.swf");
    EXPECT_TRUE(std::filesystem::is_regular_file(game_testing::gameBundleDir() + "/" +
                                                 descriptor.initialWindowContent()));
    EXPECT_EQ(descriptor.initialWindowTitle(), "Dravin");
    EXPECT_EQ(descriptor.version(), "1.0.0");
    EXPECT_EQ(descriptor.appID(), "com.tilerunner.dravin");
    EXPECT_EQ(ioskit::Bundle::main().identifier(), "com.tilerunner.dravin");
    EXPECT_EQ(descriptor.renderMode(), "cpu");
    EXPECT_TRUE(descriptor.wantsPortrait());
    EXPECT_FALSE(descriptor.wantsLandscape());
    EXPECT_FALSE(descriptor.autoOrients());
    EXPECT_TRUE(descriptor.wantsFullScreen());
    // A known namespace, whose API level the root SWF's version 23 meets.
    EXPECT_EQ(descriptorNamespaceVersion(descriptor.namespaceURI()), 23);
    EXPECT_EQ(descriptor.maxSWFMajorVersion(), 23);
    ASSERT_NE(descriptor.extensions(), nullptr);
    EXPECT_EQ(*descriptor.extensions(), kGameExtensionIds);
}

TEST_F(GameBundleTest, TheApplicationDescriptorIsXmlInThePropertyListsNamespace) {
    const std::string descriptorText =
        readText(game_testing::gameBundleDir() + "/META-INF/QOR/application.xml");
    ASSERT_FALSE(descriptorText.empty());
    const std::string expectedNamespace = CTAppDescriptor::activeDescriptor().namespaceURI();
    withToplevel(Debugger::kAttached, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Raised error = raised(core, [&] {
            Nerith::ClassClosure* xmlClass = toplevel->builtinClass(Nerith::CoreLibraryAbc::XML::kClassId);
            Nerith::TaggedValue argv[] = {xmlClass->toValue(),
                                          Nerith::stringValue(core.newStringUTF8(descriptorText.c_str()))};
            const Nerith::TaggedValue xml = xmlClass->construct(1, argv);
            // Written back by the script XML class: the root element in the
            // property list's namespace, and every extension of the list.
            const std::string written = text(core.valueToString(xml));
            EXPECT_EQ(written.rfind("<application xmlns=\"" + expectedNamespace + "\">", 0), 0u) << written;
            for (const std::string& id : kGameExtensionIds)
                EXPECT_NE(written.find("<extensionID>" + id + "</extensionID>"), std::string::npos) << id;
        });
        EXPECT_EQ(error.name, "") << error.message;
    });
}

// The edit menu's labels come from the runtime framework the bundle holds.
TEST_F(GameBundleTest, TheRuntimesFrameworkGivesTheEditMenusLabels) {
    withToplevel(Debugger::kNone, [&](PlayerAvmCore& core, PlayerToplevel*) {
        UITextReader* reader = UITextReader::instance(core.player());
        const std::pair<const char*, const char*> labels[] = {
            {"EDIT__CUT", "Cut"},       {"EDIT__COPY", "Copy"},
            {"EDIT__PASTE", "Paste"},   {"EDIT__DELETE", "Delete"},
            {"EDIT__SELECT_ALL", "Select All"},
        };
        for (const auto& [key, label] : labels)
            EXPECT_STREQ(reader->lookup(core.newStringUTF8(key)), label) << key;
        EXPECT_TRUE(reader->isLoaded());
    });
    // The reader lives until the runtime ends.
    runtime::Deleteable::deleteAll();
}

}  // namespace
