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

#include "AdNetLibraryGlue.h"
#include "GameServiceLibraryGlue.h"
#include "PromoboardLibraryGlue.h"
#include "RatePromptLibraryGlue.h"
#include "StartupTestsGlue.h"
#include "content/ScriptPlayer.h"
#include "extensions/ExtensionTable.h"
#include "extensions/NativeExtension.h"
#include "net/SecurityContext.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/DescriptorNamespaces.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/Bundle.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/DescriptorStartup.h"
#include "player/runtime/StartupFailure.h"
#include "player/script/PlayerAvmCore.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "tests/player/runtime/RuntimeTestSupport.h"
#include "tests/player/runtime/blocks/StartupTestLog.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/values/TaggedValue.h"

namespace {

using StartupLog = std::vector<std::string>;
using startup_testing::startupScriptLog;

const Nerith::AotAbcDescriptor& kStartupBlock = PlayerTests::StartupScripts::aotAbcDescriptor;
const Nerith::AotAbcDescriptor& kLibraryBlock = GameServiceExtension::GameServiceLibraryAbc::aotAbcDescriptor;
const Nerith::AotAbcDescriptor* const kStartupBlocks[] = {&kStartupBlock, &kLibraryBlock};
const Nerith::AotAbcDescriptorTable kStartupBlockTable{kStartupBlocks, 2};
constexpr const char* kLibraryExtensionId = "com.courtside.nativeExtensions.GameService";
constexpr const char* kLibraryClassName = "com.courtside.nativeExtensions.gameService::GameService";

// A SWF of this version that selects the block, with the document class
// when one is named; with padding, an uncompressed file that long more.
std::string scriptSwf(uint8_t version, const Nerith::AotAbcDescriptor& block, const char* documentClass,
                      size_t padding = 0) {
    const auto stub = Nerith::AotAbcStub{0, block.identifier}.toBytes();
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    if (padding > 0)
        timeline.defineBinaryData(1, std::vector<uint8_t>(padding, 0x5A));
    timeline.doAbc(std::vector<uint8_t>(stub.begin(), stub.end()));
    if (documentClass != nullptr)
        timeline.symbolClass({{0, documentClass}});
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.version = version;
    header.frameRate = 30 << 8;
    const std::vector<uint8_t> file = SwfGen::writeSwfFile(
        header, timeline.tags(), padding > 0 ? SwfGen::SwfCompression::None : SwfGen::SwfCompression::Zlib);
    return std::string(file.begin(), file.end());
}

// A root SWF of this version whose document class is StartupMain.
std::string startupRootSwf(uint8_t version, size_t padding = 0) {
    return scriptSwf(version, kStartupBlock, "StartupMain", padding);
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
    std::vector<StartupFailure> failures;
    startupfailure::setHandler([&failures](const StartupFailure& failure) { failures.push_back(failure); });
    const Nerith::testing::Raised error = start();
    startupfailure::setHandler({});
    EXPECT_EQ(error.id, 3311);
    EXPECT_EQ(startupScriptLog(), StartupLog{});
    EXPECT_FALSE(QORRuntime::instance()->player()->rootPlayer()->isRootStarted());
    // The report says why in words.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].file, bundlePath + "/TestApp.swf");
    EXPECT_NE(failures[0].reason.find("SWF version 23 is above the descriptor's maximum of 22"), std::string::npos)
        << failures[0].reason;
}

// An extension folder with its descriptor (one platform entry of this
// platform) and, when given, its library.
void writeExtension(const std::string& bundle, const std::string& id, const char* deployment,
                    const std::optional<std::string>& library) {
    const std::string folder = bundle + "/META-INF/QOR/extensions/" + id;
    std::filesystem::create_directories(folder + "/META-INF/QNE/iPhone-ARM");
    std::ofstream(folder + "/META-INF/QNE/extension.xml")
        << "<extension><id>" << id << "</id><platforms><platform name='iPhone-ARM'><" << deployment
        << "><initializer>GameServiceExtInitializer</initializer></" << deployment
        << "></platform></platforms></extension>";
    if (library)
        std::ofstream(folder + "/META-INF/QNE/iPhone-ARM/library.swf", std::ios::binary) << *library;
}

std::string extensionList(std::initializer_list<const char*> ids) {
    std::string entries = "<key>Extensions</key><array>";
    for (const char* id : ids)
        entries += std::string("<string>") + id + "</string>";
    return entries + "</array>";
}

// A listed extension without a folder, a descriptor or a library is
// skipped silently, and so is an id that is not one path component, before
// a path is made of it; a library that is no SWF still registers its
// extension, and the start-up goes on.
TEST_F(DescriptorStartupTest, ListedExtensionsWithoutAUsableLibraryAreSkipped) {
    writeExtension(bundlePath, "com.x.Good", "applicationDeployment", std::string("FWS"));
    writeExtension(bundlePath, "com.x.NoLibrary", "applicationDeployment", std::nullopt);
    struct Case {
        const char* id;
        bool registered;
    };
    for (const Case& c : {Case{"com.example.missing", false}, Case{"com.x.NoLibrary", false},
                          Case{"../extensions/com.x.Good", false}, Case{"com.x.Good", true}}) {
        writeBundle(extensionList({c.id}), 23);
        bool started = false;
        const Nerith::testing::Raised error = start(&started);
        EXPECT_EQ(error.name, "") << c.id << ": " << error.message;
        EXPECT_TRUE(started) << c.id;
        EXPECT_EQ(findNativeExtension(*QORRuntime::instance()->player()->globals(), c.id) != nullptr,
                  c.registered)
            << c.id;
        QORRuntime::runExitCallback();
    }
}

// The library loads before the root content, into the domain that is the
// parent of the root content's: the root's code resolves its classes, and
// the root content still runs on the stage. An id listed twice registers
// once; an application-deployed extension's directory is its file URL, a
// device-deployed one's its path.
TEST_F(DescriptorStartupTest, ExtensionLibrariesLoadIntoTheRootContentsParentDomain) {
    // The extension table lives as long as the process: each case has an id
    // of its own.
    struct Case {
        const char* id;
        const char* deployment;
    };
    for (const Case& c : {Case{kLibraryExtensionId, "applicationDeployment"},
                          Case{"com.x.DeviceDeployed", "deviceDeployment"}}) {
        writeExtension(bundlePath, c.id, c.deployment, scriptSwf(23, kLibraryBlock, nullptr));
        writeBundle(extensionList({c.id, c.id}), 23);
        startupScriptLog().clear();
        const Nerith::testing::Raised error = start();
        ASSERT_EQ(error.name, "") << error.message;
        EXPECT_EQ(startupScriptLog(),
                  (StartupLog{"StartupMain", "resize", "status primary status", "invoke standard []"}));

        QORRuntime* runtime = QORRuntime::instance();
        Nerith::DomainEnv* libraries = runtime->runtimeMovie()->domainEnv();
        Nerith::DomainEnv* root = runtime->player()->rootPlayer()->domainEnv();
        ASSERT_NE(root, libraries);
        EXPECT_EQ(root->domain()->base(), libraries->domain());
        PlayerScript::PlayerAvmCore* core = runtime->avmCore();
        // Script lookups run inside the player, where the core is the
        // thread's.
        PlayerEntryGuard(runtime->player()).run([&] {
            const Nerith::TaggedValue fromRoot =
                runtime->toplevel()->getDefinitionByNameInDomain(root, core->internCString(kLibraryClassName));
            ASSERT_TRUE(Nerith::isObjectValue(fromRoot));
            EXPECT_EQ(fromRoot, runtime->toplevel()->getDefinitionByNameInDomain(
                                    libraries, core->internCString(kLibraryClassName)));
        });

        NativeExtension* extension = findNativeExtension(*runtime->player()->globals(), c.id);
        ASSERT_NE(extension, nullptr);
        const std::string folder = bundlePath + "/META-INF/QOR/extensions/" + c.id;
        EXPECT_EQ(extension->directory(), extension->appDeployed() ? "file://" + folder : folder);
        EXPECT_EQ(extension->appDeployed(), std::string(c.deployment) == "applicationDeployment");
        EXPECT_EQ(extension->initializerName(), "GameServiceExtInitializer");
        QORRuntime::runExitCallback();
    }
}

// The game's four libraries, each with its document class where it has one:
// the root content's code finds every wrapper.
TEST_F(DescriptorStartupTest, TheGamesFourLibrariesDefineTheirWrappersForTheRootContent) {
    struct Library {
        const char* id;
        const Nerith::AotAbcDescriptor& block;
        const char* documentClass;
        const char* wrapper;
    };
    const Library libraries[] = {
        {"com.promoboard.plugin.qor", PromoboardExtension::PromoboardLibraryAbc::aotAbcDescriptor, nullptr,
         "com.promoboard.plugin.qor.Promoboard"},
        {"com.lanternplay.extensions.RatePrompt", RatePromptExtension::RatePromptLibraryAbc::aotAbcDescriptor,
         "_ad6dfab3ae5bf9f9889f86eb5a198e7c09e335676d7a9dcbdf1f307de98fdd3a_zarvo_display_Sprite",
         "com.lanternplay.nativeextensions.RatePrompt"},
        {"com.lanternplay.extensions.AdNet", AdNetExtension::AdNetLibraryAbc::aotAbcDescriptor,
         "_d1cc0ea7c6473c5eac8ac967c3a706595800f12f857643de419188cb2d94eb28_zarvo_display_Sprite",
         "com.lanternplay.nativeextensions.AdNet"},
        {"com.x.GameServiceAgain", kLibraryBlock,
         "_7d7712dc56a9c8a841d4998cbaf3a7411e6020e5bed06a8e5879574ea7f43b52_zarvo_display_Sprite",
         "com.courtside.nativeExtensions.gameService.GameService"},
    };
    std::string entries = "<key>Extensions</key><array>";
    for (const Library& library : libraries) {
        writeExtension(bundlePath, library.id, "applicationDeployment",
                       scriptSwf(23, library.block, library.documentClass));
        entries += std::string("<string>") + library.id + "</string>";
    }
    writeBundle(entries + "</array>", 23);
    const Nerith::testing::Raised error = start();
    ASSERT_EQ(error.name, "") << error.message;
    QORRuntime* runtime = QORRuntime::instance();
    EXPECT_EQ(runtime->player()->traceLog, StartupLog{});
    Nerith::DomainEnv* root = runtime->player()->rootPlayer()->domainEnv();
    for (const Library& library : libraries) {
        PlayerEntryGuard(runtime->player()).run([&] {
            EXPECT_TRUE(Nerith::isObjectValue(runtime->toplevel()->getDefinitionByNameInDomain(
                root, runtime->avmCore()->internCString(library.wrapper))))
                << library.wrapper;
        });
        EXPECT_NE(findNativeExtension(*runtime->player()->globals(), library.id), nullptr) << library.id;
    }
}

TEST_F(DescriptorStartupTest, ContentOutsideTheBundleMissingOrBrokenEndsTheStartUp) {
    struct Case {
        const char* content;
        // The file the report names, in the bundle, and its reason's words.
        const char* file;
        const char* reason;
    };
    const std::string whole = startupRootSwf(23, 64);
    const Case cases[] = {
        {"../TestApp.swf", "Info.plist", "not a path inside the bundle"},
        {"/TestApp.swf", "Info.plist", "not a path inside the bundle"},
        {"Missing.swf", "Missing.swf", "no such file"},
        {"Broken.swf", "Broken.swf", "zlib-compressed body is corrupt"},
        {"Empty.swf", "Empty.swf", "the file is empty"},
        {"Cut.swf", "Cut.swf", "the file is cut short"},
        {"Folder.swf", "Folder.swf", "a folder"},
    };
    for (const Case& c : cases) {
        writeBundle("", 23, c.content);
        // A compressed SWF whose body is no zlib stream.
        std::ofstream(bundlePath + "/Broken.swf", std::ios::binary)
            << std::string("CWS\x17\x40\0\0\0not a zlib stream", 25);
        std::ofstream(bundlePath + "/Empty.swf", std::ios::binary);
        std::ofstream(bundlePath + "/Cut.swf", std::ios::binary) << whole.substr(0, whole.size() - 10);
        std::filesystem::create_directories(bundlePath + "/Folder.swf");
        std::vector<StartupFailure> failures;
        startupfailure::setHandler([&failures](const StartupFailure& failure) { failures.push_back(failure); });
        bool started = true;
        EXPECT_EQ(start(&started).name, "") << c.content;
        startupfailure::setHandler({});
        EXPECT_FALSE(started) << c.content;
        EXPECT_EQ(startupScriptLog(), StartupLog{}) << c.content;
        ASSERT_EQ(failures.size(), 1u) << c.content;
        EXPECT_EQ(failures[0].file, bundlePath + "/" + c.file);
        EXPECT_NE(failures[0].reason.find(c.reason), std::string::npos) << failures[0].reason;
        QORRuntime::runExitCallback();
    }
}

}  // namespace
