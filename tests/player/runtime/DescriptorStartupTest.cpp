// Start-up from the application descriptor over a test bundle: the root SWF
// is read from the bundle, its document class runs and hears the first
// events of the application; a root SWF above the maximum version ends the
// start-up with 3311.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "StartupTestsGlue.h"
#include "content/ScriptPlayer.h"
#include "net/SecurityContext.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/DescriptorNamespaces.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/Bundle.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/DescriptorStartup.h"
#include "player/script/PlayerAvmCore.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "tests/player/runtime/RuntimeTestSupport.h"
#include "tests/player/runtime/blocks/StartupTestLog.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/abc/AotAbcStub.h"

namespace {

using StartupLog = std::vector<std::string>;
using startup_testing::startupScriptLog;

const Nerith::AotAbcDescriptor& kStartupBlock = PlayerTests::StartupScripts::aotAbcDescriptor;
const Nerith::AotAbcDescriptor* const kStartupBlocks[] = {&kStartupBlock};
const Nerith::AotAbcDescriptorTable kStartupBlockTable{kStartupBlocks, 1};

// A root SWF of this version whose document class is StartupMain; with
// padding, an uncompressed file that long more.
std::string startupRootSwf(uint8_t version, size_t padding = 0) {
    const auto stub = Nerith::AotAbcStub{0, kStartupBlock.identifier}.toBytes();
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    if (padding > 0)
        timeline.defineBinaryData(1, std::vector<uint8_t>(padding, 0x5A));
    timeline.doAbc(std::vector<uint8_t>(stub.begin(), stub.end()));
    timeline.symbolClass({{0, "StartupMain"}});
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.version = version;
    header.frameRate = 30 << 8;
    const std::vector<uint8_t> file = SwfGen::writeSwfFile(
        header, timeline.tags(), padding > 0 ? SwfGen::SwfCompression::None : SwfGen::SwfCompression::Zlib);
    return std::string(file.begin(), file.end());
}

class DescriptorStartupTest : public runtime_testing::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        char pattern[] = "/tmp/startup-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        bundlePath = m_root + "/TestApp.app";
        std::filesystem::create_directories(bundlePath);
        startupScriptLog().clear();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        CTAppDescriptor::resetForTesting();
        std::filesystem::remove_all(m_root);
    }

    // The bundle: Info.plist with these entries and the content path, and
    // TestApp.swf of this version, made the main bundle.
    void writeBundle(const std::string& entries, uint8_t swfVersion,
                     const std::string& content = "TestApp.swf", size_t padding = 0) {
        std::ofstream(bundlePath + "/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << "<key>CTInitialWindowContent</key><string>" << content << "</string>\n"
            << entries << "\n</dict>\n</plist>\n";
        std::ofstream(bundlePath + "/TestApp.swf", std::ios::binary) << startupRootSwf(swfVersion, padding);
        ioskit::Bundle::setMainBundlePath(bundlePath);
        CTAppDescriptor::resetForTesting();
    }

    // Starts the runtime on the bundle and the descriptor's root content, as
    // the delegate does (the application object first, inside its try
    // frame); the error that ended the start-up, if any.
    Nerith::testing::Raised start(bool* started = nullptr) {
        QORRuntime* runtime = startRuntime(bundlePath);
        PlayerScript::PlayerAvmCore* core = runtime->avmCore();
        core->setCompiledBlocks(&kStartupBlockTable);
        Nerith::testing::Raised error;
        PlayerEntryGuard guard(runtime->player());
        guard.run([&] {
            error = Nerith::testing::raised(*core, [&] {
                runtime->setRuntimeInfo(runtime->toplevel());
                const bool result =
                    descriptorstartup::startFromDescriptor(*runtime, CTAppDescriptor::activeDescriptor());
                if (started != nullptr)
                    *started = result;
            });
        });
        return error;
    }

    static std::string namespaceEntry(const char* version) {
        return "<key>CTNamespaceURI</key><string>" + descriptorNamespaceURI(version) + "</string>";
    }

    std::string bundlePath;

private:
    std::string m_root;
};

TEST_F(DescriptorStartupTest, TheDocumentClassRunsAndHearsTheStartUpEventsWithTheLaunchArguments) {
    writeBundle(namespaceEntry("3.4"), 23);
    CTAppDescriptor::activeDescriptor().setArgs({"prog", "a", "--", "b", "c"});
    bool started = false;
    const Nerith::testing::Raised error = start(&started);
    ASSERT_EQ(error.name, "") << error.id << " " << error.message;
    EXPECT_TRUE(started);
    EXPECT_EQ(startupScriptLog(),
              (StartupLog{"StartupMain", "resize", "status primary status", "invoke standard [b,c]"}));
    ScriptPlayer* root = QORRuntime::instance()->player()->rootPlayer();
    EXPECT_TRUE(root->isRootStarted());
    EXPECT_EQ(QORRuntime::instance()->player()->minApiVersion(), 23);
    EXPECT_EQ(QORRuntime::instance()->player()->traceLog, StartupLog{});
}

// A root SWF of several 65536-byte chunks is read during the start, so the
// start-up events come before the run loop turns; the root content is the
// application's.
TEST_F(DescriptorStartupTest, ALargeRootSwfIsReadWholeDuringTheStart) {
    writeBundle(namespaceEntry("3.4"), 23, "TestApp.swf", 3 * 65536);
    bool started = false;
    ASSERT_EQ(start(&started).name, "");
    EXPECT_TRUE(started);
    EXPECT_EQ(startupScriptLog(),
              (StartupLog{"StartupMain", "resize", "status primary status", "invoke standard []"}));
    ScriptPlayer* root = QORRuntime::instance()->player()->rootPlayer();
    EXPECT_TRUE(root->isRootStarted());
    EXPECT_GT(root->loadedLength(), 3 * 65536);
    EXPECT_STREQ(root->url(), "app:/TestApp.swf");
    EXPECT_STREQ(root->securityContext()->getSandboxTypeName(), "application");
}

TEST_F(DescriptorStartupTest, AURLToOpenGivesItsReasonByTheNamespacesCode) {
    struct Case {
        const char* namespaceVersion;
        const char* invoke;
    };
    const Case cases[] = {
        {"3.4", "invoke standard [korva://open]"},
        {"3.5", "invoke openUrl [korva://open,,]"},
    };
    for (const Case& c : cases) {
        writeBundle(namespaceEntry(c.namespaceVersion), 23);
        CTAppDescriptor::activeDescriptor().setUrlToOpen("korva://open");
        startupScriptLog().clear();
        EXPECT_EQ(start().name, "");
        ASSERT_FALSE(startupScriptLog().empty()) << c.namespaceVersion;
        EXPECT_EQ(startupScriptLog().back(), c.invoke);
        QORRuntime::runExitCallback();
    }
}

TEST_F(DescriptorStartupTest, ARootSwfAboveTheMaximumVersionEndsTheStartUpWith3311) {
    writeBundle("<key>CTMaxSWFMajorVersion</key><integer>22</integer>", 23);
    const Nerith::testing::Raised error = start();
    EXPECT_EQ(error.id, 3311);
    EXPECT_EQ(startupScriptLog(), StartupLog{});
    EXPECT_FALSE(QORRuntime::instance()->player()->rootPlayer()->isRootStarted());
}

// A listed extension without a folder, a descriptor or a library is
// skipped silently, and so is an id that is not one path component, before
// a path is made of it; a usable one reaches the loading of its script
// library, which is not built yet.
TEST_F(DescriptorStartupTest, ListedExtensionsWithoutAUsableLibraryAreSkipped) {
    const std::string extensions = bundlePath + "/META-INF/QOR/extensions/";
    for (const char* id : {"com.x.Good", "com.x.NoLibrary"}) {
        std::filesystem::create_directories(extensions + id + "/META-INF/QNE/iPhone-ARM");
        std::ofstream(extensions + id + "/META-INF/QNE/extension.xml")
            << "<extension><id>" << id << "</id><platforms><platform name='iPhone-ARM'>"
            << "<applicationDeployment><initializer>Init</initializer></applicationDeployment>"
            << "</platform></platforms></extension>";
    }
    std::ofstream(extensions + "com.x.Good/META-INF/QNE/iPhone-ARM/library.swf") << "FWS";
    struct Case {
        const char* id;
        int32_t raised;
    };
    for (const Case& c : {Case{"com.example.missing", 0}, Case{"com.x.NoLibrary", 0},
                          Case{"../extensions/com.x.Good", 0}, Case{"com.x.Good", 1001}}) {
        writeBundle(std::string("<key>Extensions</key><array><string>") + c.id + "</string></array>", 23);
        bool started = false;
        const Nerith::testing::Raised error = start(&started);
        EXPECT_EQ(error.name.empty() ? 0 : error.id, c.raised) << c.id;
        EXPECT_EQ(started, c.raised == 0) << c.id;
        QORRuntime::runExitCallback();
    }
}

TEST_F(DescriptorStartupTest, ContentOutsideTheBundleMissingOrBrokenEndsTheStartUp) {
    for (const char* content : {"../TestApp.swf", "/TestApp.swf", "Missing.swf", "Broken.swf"}) {
        writeBundle("", 23, content);
        // A compressed SWF whose body is no zlib stream.
        std::ofstream(bundlePath + "/Broken.swf", std::ios::binary)
            << std::string("CWS\x17\x40\0\0\0not a zlib stream", 25);
        bool started = true;
        EXPECT_EQ(start(&started).name, "") << content;
        EXPECT_FALSE(started) << content;
        EXPECT_EQ(startupScriptLog(), StartupLog{}) << content;
        QORRuntime::runExitCallback();
    }
}

}  // namespace
