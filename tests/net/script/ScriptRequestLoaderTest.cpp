// A URLRequest handed to a script-request loader: the provider receives the
// resolved URL, the method, the body and the settings, and a local file
// named by the request is read through it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/local/SignedLibraryCache.h"
#include "net/script/ScriptRequestLoader.h"
#include "net/script/URLRequestObject.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "tests/net/script/NetScriptTestSupport.h"
#include "vm/library/collections/ArrayClass.h"

namespace net_script_testing {
namespace {

using PlayerScript::URLRequestObject;

// Records what reaches it; the test closes it and the endpoint manager
// deletes it.
class RecordingRequestLoader final : public ScriptRequestLoader {
public:
    RecordingRequestLoader(CorePlayer* player, std::string& received, bool& completed)
        : ScriptRequestLoader(player), m_received(received), m_completed(completed) {}

    ScriptPlayer* createTarget() override { return nullptr; }
    bool mayStart() override { return !isEndpointClosed(); }
    bool checkResponseUrl(const char*) override { return true; }
    void onData(const uint8_t* bytes, int32_t length) override {
        m_received.append(reinterpret_cast<const char*>(bytes), size_t(length));
    }
    void onComplete() override {
        m_completed = true;
        closeEndpoint();
    }

private:
    std::string& m_received;
    bool& m_completed;
};

class ScriptRequestLoaderTest : public NetScriptTest {
protected:
    void SetUp() override {
        NetScriptTest::SetUp();
        // A folder of this process: the suite's normal and stressed runs go
        // side by side, and the signed-library test clears its cache folder.
        m_folder = std::filesystem::temp_directory_path() / ("net-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_file = m_folder / "request.txt";
        std::ofstream(m_file) << "hello";
        // The player reads local files through its file manager, which
        // needs a storage root.
        globals.storageRoot = m_folder.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        NetScriptTest::TearDown();
    }

    std::string fileUrl() const { return "file://" + m_file.string(); }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};

TEST_F(ScriptRequestLoaderTest, TheProviderGetsTheRequestAsTheScriptMadeIt) {
    struct Case {
        const char* method;
        const char* data;
        const char* expectedQuery;  // what follows the path
        const char* expectedBody;
    };
    const Case cases[] = {
        {"GET", "a=1", "?a=1", ""},
        {"POST", "a=1", "", "a=1"},
    };
    for (const Case& c : cases) {
        withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            auto* request = static_cast<URLRequestObject*>(
                make(toplevel, Abc::URLRequest::kClassId, {textValue(core, fileUrl().c_str())}));
            set(toplevel, request->toValue(), "method", textValue(core, c.method));
            set(toplevel, request->toValue(), "data", textValue(core, c.data));
            std::string received;
            bool completed = false;
            auto* loader = new RecordingRequestLoader(core.player(), received, completed);
            ASSERT_TRUE(request->configureLoader(loader, UrlStreamSecurity::kCheckedLoad,
                                                 toplevel->getCurrentSecurityContext()));
            const URLStreamProvider& provider = *loader->provider();
            EXPECT_EQ(provider.method(), c.method);
            EXPECT_EQ(std::string(provider.body().begin(), provider.body().end()), c.expectedBody);
            EXPECT_EQ(loader->requestUrl(), fileUrl() + c.expectedQuery);
            EXPECT_EQ(provider.userAgent(), request->userAgentText());
            ASSERT_NE(provider.requester(), nullptr);
            EXPECT_EQ(provider.requester()->kind(), UrlStreamSecurity::kCheckedLoad);
            loader->closeEndpoint();
        });
    }
}

TEST_F(ScriptRequestLoaderTest, ALocalFileIsReadThroughTheRequest) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* request = static_cast<URLRequestObject*>(
            make(toplevel, Abc::URLRequest::kClassId, {textValue(core, fileUrl().c_str())}));
        std::string received;
        bool completed = false;
        auto* loader = new RecordingRequestLoader(core.player(), received, completed);
        ASSERT_TRUE(request->configureLoader(loader, URLRequestObject::kNoAccessCheck, nullptr));
        EXPECT_EQ(loader->provider()->requester(), nullptr);
        loader->start();
        EXPECT_TRUE(completed);
        EXPECT_EQ(received, "hello");
    });
}

TEST_F(ScriptRequestLoaderTest, HeadersAreCheckedWhenTheRequestIsHandedOver) {
    struct Case {
        int32_t sandbox;
        const char* name;
        const char* value;
        const char* error;  // "" when accepted
        int32_t id;
        const char* text;  // the header text sent
    };
    const Case cases[] = {
        {kRemote, "X-A", "", "", 0, "application/x-www-form-urlencoded\r\nX-A: \"\""},
        {kRemote, "Host", "h", "ArgumentError", 2096, ""},
        {kRemote, "sec-x", "1", "ArgumentError", 2096, ""},
        {kApplication, "sec-x", "1", "", 0, "application/x-www-form-urlencoded\r\nsec-x: 1"},
        {kRemote, "X-Long", nullptr, "ArgumentError", 2145, ""},
    };
    for (const Case& c : cases) {
        withContent(c.sandbox, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
            auto* request = static_cast<URLRequestObject*>(
                make(toplevel, Abc::URLRequest::kClassId, {textValue(core, fileUrl().c_str())}));
            const std::string value = c.value != nullptr ? c.value : std::string(8200, 'v');
            Nerith::TaggedValue header = make(toplevel, Abc::URLRequestHeader::kClassId,
                                              {textValue(core, c.name), textValue(core, value.c_str())})
                                             ->toValue();
            set(toplevel, request->toValue(), "requestHeaders",
                Nerith::ArrayClass::ofToplevel(toplevel)->newArrayFromValues(&header, 1)->toValue());
            std::string text;
            const Raised building = raised(core, [&] { request->buildHeaderText(text); });
            EXPECT_EQ(building.name, c.error) << c.name;
            EXPECT_EQ(building.name.empty() ? 0 : building.id, c.id) << c.name;
            EXPECT_EQ(text, c.text) << c.name;
        });
    }
}

TEST_F(ScriptRequestLoaderTest, OnlyURLRequestHeadersMayBeListedAndNoListSendsNoText) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* request = static_cast<URLRequestObject*>(
            make(toplevel, Abc::URLRequest::kClassId, {textValue(core, fileUrl().c_str())}));
        std::string text = "unchanged";
        set(toplevel, request->toValue(), "requestHeaders", Nerith::kNullObjectValue);
        EXPECT_FALSE(request->buildHeaderText(text));
        EXPECT_EQ(text, "");
        Nerith::TaggedValue item = textValue(core, "X-A: 1");
        set(toplevel, request->toValue(), "requestHeaders",
            Nerith::ArrayClass::ofToplevel(toplevel)->newArrayFromValues(&item, 1)->toValue());
        EXPECT_EQ(raised(core, [&] { request->buildHeaderText(text); }).id, 1034);
    });
}

TEST_F(ScriptRequestLoaderTest, ADigestAsksTheSignedLibraryCache) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        SignedLibraryCache* cache = core.player()->signedLibraryCache();
        ASSERT_NE(cache, nullptr);
        ASSERT_FALSE(cache->folder().empty());
        const std::string stored = cache->folder() + std::string(40, 'A') + ".swz";
        std::ofstream(stored) << "library";
        struct Case {
            char digit;
            std::string cachedPath;
        };
        for (const Case& c : {Case{'A', stored}, Case{'B', ""}}) {
            auto* request = static_cast<URLRequestObject*>(
                make(toplevel, Abc::URLRequest::kClassId, {textValue(core, "http://h/p")}));
            set(toplevel, request->toValue(), "digest", textValue(core, std::string(64, c.digit).c_str()));
            std::string received;
            bool completed = false;
            auto* loader = new RecordingRequestLoader(core.player(), received, completed);
            EXPECT_TRUE(request->configureLoader(loader, 0, nullptr));
            ASSERT_NE(loader->digest(), nullptr);
            EXPECT_EQ(loader->cachedPath(), c.cachedPath);
            EXPECT_EQ(loader->requestUrl(), "http://h/p");
            loader->closeEndpoint();
        }
    });
}

}  // namespace
}  // namespace net_script_testing
