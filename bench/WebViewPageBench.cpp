// A 1 MiB page from a loopback server through the web view model (the
// view, its queue and the player's loader over libcurl) beside a bare
// libcurl transfer of the same page. The goal: the model within 1.2 times
// the bare transfer.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "extensions/webview/WebViewLoader.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/WebView.h"
#include "tests/net/LoopbackHttpServer.h"

namespace {

constexpr size_t kPageBytes = 1u << 20;

net_testing::LoopbackHttpServer& server() {
    static net_testing::LoopbackHttpServer loopback;
    static const bool served = [] {
        loopback.serve("/page", "text/html", std::string(kPageBytes, 'x'));
        return true;
    }();
    (void)served;
    return loopback;
}

size_t keep(char* bytes, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

void BM_BareCurlPage(benchmark::State& state) {
    const std::string url = server().url("127.0.0.1", "/page");
    for (auto _ : state) {
        std::string body;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        if (body.size() != kPageBytes)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPageBytes));
}
BENCHMARK(BM_BareCurlPage)->Unit(benchmark::kMillisecond);

// Counts finished loads and stops the main run loop at each end; a failed
// load ends the run.
class FinishCounter final : public ioskit::WebViewDelegate {
public:
    bool shouldStartLoad(ioskit::WebView&, const std::string&, ioskit::WebNavigationType) override { return true; }
    void didStartLoad(ioskit::WebView&) override {}
    void didFinishLoad(ioskit::WebView&) override {
        finished++;
        ioskit::mainRunLoop().stop();
    }
    void didFailLoad(ioskit::WebView&, const ioskit::WebError&) override {
        failed = true;
        ioskit::mainRunLoop().stop();
    }
    int64_t finished = 0;
    bool failed = false;
};

void BM_WebViewModelPage(benchmark::State& state) {
    const std::string url = server().url("127.0.0.1", "/page");
    webviewloader::install({});
    ioskit::WebView view;
    FinishCounter counter;
    view.setDelegate(&counter);
    for (auto _ : state) {
        view.loadRequest(url);
        // The page loads on a worker; the main run loop turns, as in the
        // player, until the answer ran (or 10 s passed).
        ioskit::mainRunLoop().runForMilliseconds(10000);
        if (counter.failed || view.stringByEvaluatingJavaScript("document.title") != "")
            state.SkipWithError("the page did not load");
    }
    if (counter.finished != int64_t(state.iterations()))
        state.SkipWithError("a load did not finish");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPageBytes));
}
BENCHMARK(BM_WebViewModelPage)->Unit(benchmark::kMillisecond);

}  // namespace
