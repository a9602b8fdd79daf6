// The web view model: decisions, start and finish on the main queue, pages
// from the loader and from strings, failures, the back-forward list, stop,
// and the one script it answers (the page's title).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ioskit/MainThreadQueue.h"
#include "platform/ioskit/WebView.h"
#include "tests/platform/ioskit/MainQueueSettling.h"

namespace {

class RecordingDelegate final : public ioskit::WebViewDelegate {
public:
    bool shouldStartLoad(ioskit::WebView&, const std::string& url, ioskit::WebNavigationType type) override {
        log.push_back("decide " + url + " " + std::to_string(int(type)));
        return allow;
    }
    void didStartLoad(ioskit::WebView& view) override { log.push_back("start " + view.requestURL()); }
    void didFinishLoad(ioskit::WebView& view) override { log.push_back("finish " + view.requestURL()); }
    void didFailLoad(ioskit::WebView&, const ioskit::WebError& error) override {
        log.push_back("fail " + std::to_string(error.code) + " " + error.description);
    }

    std::vector<std::string> log;
    bool allow = true;
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ioskit::setWebLoader([](const ioskit::WebLoadRequest& request) {
            const std::string& url = request.url;
            if (url.find("closed") != std::string::npos)
                return ioskit::WebLoadResult{url, "", "", ioskit::urlError(-1004)};
            return ioskit::WebLoadResult{url, "text/html", "<html><title>Page " + url + "</title></html>", {}};
        });
        view.setDelegate(&delegate);
    }
    void TearDown() override { ioskit::setWebLoader(nullptr); }
    void settle() { ioskit_testing::settleMainQueue(); }

    RecordingDelegate delegate;
    ioskit::WebView view;
};

TEST_F(WebViewTest, ARequestIsDecidedStartedAndFinishedOnTheQueue) {
    view.loadRequest("http://a/");
    EXPECT_TRUE(delegate.log.empty());
    settle();
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"decide http://a/ 5", "start http://a/", "finish http://a/"}));
    EXPECT_EQ(view.stringByEvaluatingJavaScript("document.title"), "Page http://a/");
    EXPECT_EQ(view.stringByEvaluatingJavaScript("1 + 1"), "");
}

TEST_F(WebViewTest, AFailureKeepsThePageShownAndARefusedLinkDoesNotStart) {
    view.loadRequest("http://a/");
    settle();
    view.loadRequest("http://closed/");
    settle();
    EXPECT_EQ(delegate.log.back(), "fail -1004 Could not connect to the server.");
    EXPECT_EQ(view.requestURL(), "http://a/");
    delegate.allow = false;
    view.followLink("http://b/");
    settle();
    EXPECT_EQ(delegate.log.back(), "decide http://b/ 0");
    EXPECT_EQ(view.requestURL(), "http://a/");
}

TEST_F(WebViewTest, TheBackForwardListReloadsStringsFromTheirText) {
    view.loadHTMLString("<title>one</title>", "http://s1/");
    settle();
    view.loadRequest("http://a/");
    settle();
    EXPECT_TRUE(view.canGoBack());
    EXPECT_FALSE(view.canGoForward());
    delegate.log.clear();
    view.goBack();
    settle();
    EXPECT_EQ(delegate.log.front(), "decide http://s1/ 2");
    EXPECT_EQ(view.stringByEvaluatingJavaScript("document.title"), "one");
    EXPECT_TRUE(view.canGoForward());
    view.stopLoading();
    view.goForward();
    view.stopLoading();
    settle();
    EXPECT_EQ(view.requestURL(), "http://s1/") << "a stopped navigation never happens";
}

TEST_F(WebViewTest, ALoadedPageLeftBehindIsFetchedAgainWhenRevisited) {
    int loads = 0;
    ioskit::setWebLoader([&loads](const ioskit::WebLoadRequest& request) {
        const std::string title = request.url + " " + std::to_string(++loads);
        return ioskit::WebLoadResult{request.url, "text/html", "<title>" + title + "</title>", {}};
    });
    view.loadRequest("http://a/");
    settle();
    view.loadRequest("http://b/");
    settle();
    view.goBack();
    settle();
    EXPECT_EQ(view.stringByEvaluatingJavaScript("document.title"), "http://a/ 3")
        << "the list keeps no bytes of a loaded page it left";
    view.goForward();
    settle();
    EXPECT_EQ(view.stringByEvaluatingJavaScript("document.title"), "http://b/ 4");
}

TEST_F(WebViewTest, TheTitleIsTheTitleElementsTextInEitherCase) {
    const struct {
        const char* page;
        const char* title;
    } kCases[] = {
        {"<HTML><TiTlE lang=en>Mixed Case</TITLE></HTML>", "Mixed Case"},
        {"<titl><title>second</title>", "second"},
        {"<p>no title</p>", ""},
        {"<title>never closed", ""},
    };
    for (const auto& c : kCases) {
        view.loadHTMLString(c.page, "http://s1/");
        settle();
        EXPECT_EQ(view.stringByEvaluatingJavaScript("document.title"), c.title) << c.page;
    }
}

}  // namespace
