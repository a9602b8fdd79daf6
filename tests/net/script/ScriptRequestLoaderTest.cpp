// A URLRequest handed to a script-request loader: the provider receives the
// resolved URL, the method, the body and the settings, and a local file
// named by the request is read through it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/script/ScriptRequestLoader.h"
#include "net/script/URLRequestObject.h"
#include "net/url/CocoaURLStreamProvider.h"
#include "tests/net/script/NetScriptTestSupport.h"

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
        m_file =
            std::filesystem::temp_directory_path() / ("net-script-" + std::to_string(::getpid()) + ".txt");
        std::ofstream(m_file) << "hello";
        // The player reads local files through its file manager, which
        // needs a storage root.
        globals.storageRoot = std::filesystem::temp_directory_path().string();
    }
    void TearDown() override {
        std::filesystem::remove(m_file);
        NetScriptTest::TearDown();
    }

    std::string fileUrl() const { return "file://" + m_file.string(); }

private:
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

TEST_F(ScriptRequestLoaderTest, RequestsThatCannotBeSentYetFailLoudly) {
    withContent(kRemote, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        auto* request = static_cast<URLRequestObject*>(
            make(toplevel, Abc::URLRequest::kClassId, {textValue(core, "http://h/p")}));
        set(toplevel, request->toValue(), "digest", textValue(core, std::string(64, '0').c_str()));
        std::string received;
        bool completed = false;
        auto* loader = new RecordingRequestLoader(core.player(), received, completed);
        EXPECT_EQ(raised(core, [&] { request->configureLoader(loader, 0, nullptr); }).id, 1001);
        loader->closeEndpoint();
    });
}

}  // namespace
}  // namespace net_script_testing
