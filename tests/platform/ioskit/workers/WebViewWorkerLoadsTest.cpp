// Page loads on worker threads: several views load from a loopback server at
// once, each hearing its own page on the main queue; a stop or the view's
// end while its load runs leaves nothing behind; a side connection fetches
// on its own thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "net/url/WebPageFetch.h"
#include "platform/ioskit/URLConnection.h"
#include "platform/ioskit/WebView.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/platform/ioskit/MainQueueSettling.h"

namespace {

class PageRecorder final : public ioskit::WebViewDelegate, public ioskit::URLConnectionDelegate {
public:
    bool shouldStartLoad(ioskit::WebView&, const std::string&, ioskit::WebNavigationType) override { return true; }
    void didStartLoad(ioskit::WebView&) override {}
    void didFinishLoad(ioskit::WebView& view) override {
        heard.push_back(view.stringByEvaluatingJavaScript("document.title"));
    }
    void didFailLoad(ioskit::WebView&, const ioskit::WebError& error) override {
        heard.push_back("fail " + std::to_string(error.code));
    }
    bool canAuthenticateAgainstProtectionSpace(ioskit::URLConnection&, const ioskit::ProtectionSpace&) override {
        return false;
    }
    void didReceiveAuthenticationChallenge(ioskit::URLConnection&, const ioskit::AuthenticationChallenge&) override {}
    void didReceiveResponse(ioskit::URLConnection&) override { heard.push_back("response"); }
    void didFailWithError(ioskit::URLConnection&, const ioskit::WebError& error) override {
        heard.push_back("fail " + std::to_string(error.code));
    }
    std::vector<std::string> heard;
};

class WebViewWorkerLoadsTest : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kViews; i++)
            server.serve("/" + std::to_string(i), "text/html", "<title>page " + std::to_string(i) + "</title>");
        server.serve("/large", "text/html", std::string(4u << 20, 'x'));
        ioskit::setWebLoader([](const ioskit::WebLoadRequest& request) {
            webpagefetch::Page page = webpagefetch::fetch(request.url, 10, {}, request.stopped);
            if (page.error != 0)
                return ioskit::WebLoadResult{request.url, "", "", ioskit::urlError(page.error)};
            return ioskit::WebLoadResult{page.url, page.mimeType, std::move(page.body), {}};
        });
    }
    void TearDown() override { ioskit::setWebLoader(nullptr); }

    static constexpr int kViews = 8;
    net_testing::LoopbackHttpServer server;
};

TEST_F(WebViewWorkerLoadsTest, ViewsLoadAtOnceAndEachHearsItsOwnPage) {
    std::vector<std::unique_ptr<ioskit::WebView>> views;
    std::vector<PageRecorder> recorders(kViews);
    for (int round = 0; round < 3; round++) {
        for (int i = 0; i < kViews; i++) {
            if (views.size() < size_t(kViews)) {
                views.push_back(std::make_unique<ioskit::WebView>());
                views.back()->setDelegate(&recorders[size_t(i)]);
            }
            views[size_t(i)]->loadRequest(server.url("127.0.0.1", ("/" + std::to_string(i)).c_str()));
        }
        ioskit_testing::settleMainQueue();
    }
    for (int i = 0; i < kViews; i++)
        EXPECT_EQ(recorders[size_t(i)].heard, std::vector<std::string>(3, "page " + std::to_string(i))) << i;
}

TEST_F(WebViewWorkerLoadsTest, AStopOrTheViewsEndWhileItLoadsLeavesNothingBehind) {
    PageRecorder stopped;
    {
        ioskit::WebView view;
        view.setDelegate(&stopped);
        view.loadRequest(server.url("127.0.0.1", "/large"));
        // Until its load is on the worker.
        for (int turns = 0; turns < 2; turns++)
            ioskit::mainThreadQueue().runPending();
        view.stopLoading();
        ioskit_testing::settleMainQueue();
        EXPECT_TRUE(stopped.heard.empty());
        EXPECT_FALSE(view.isLoading());

        PageRecorder gone;
        auto doomed = std::make_unique<ioskit::WebView>();
        doomed->setDelegate(&gone);
        doomed->loadRequest(server.url("127.0.0.1", "/large"));
        for (int turns = 0; turns < 2; turns++)
            ioskit::mainThreadQueue().runPending();
        doomed.reset();
        ioskit_testing::settleMainQueue();
        EXPECT_TRUE(gone.heard.empty());
    }
    EXPECT_EQ(ioskit::workerJobsInFlight(), 0);
}

TEST_F(WebViewWorkerLoadsTest, ASideConnectionFetchesOnItsOwnThread) {
    PageRecorder recorder;
    ioskit::URLConnection answered(server.url("127.0.0.1", "/0"), &recorder);
    ioskit::URLConnection refused("http://127.0.0.1:1/", &recorder);
    ioskit_testing::settleMainQueue();
    std::sort(recorder.heard.begin(), recorder.heard.end());
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"fail -1004", "response"}));
}

}  // namespace
