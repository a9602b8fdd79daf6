// Decoding 1 MiB of escaped query text: the player's decoder of URL
// variables (names and values as decodeQueryVariables reads them, without
// making the members; SWF 9 rules) beside
// libcurl's curl_easy_unescape (a benchmark peer only). The goal: at most
// libcurl's time.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "player/url/QueryVariables.h"
#include "player/util/ZarvoString.h"

namespace {

// Names and values with escapes of ASCII and UTF-8 bytes, as a form posts
// them, repeated to 1 MiB.
const std::string& escapedQuery() {
    static const std::string text = [] {
        const std::string pair = "first%20name=J%C3%B6rg%2C%20Smith&city=S%C3%A3o%20Paulo%21&note=a%2Bb%3Dc&";
        std::string query;
        while (query.size() < (1u << 20))
            query += pair;
        query.resize(1u << 20);
        return query;
    }();
    return text;
}

void BM_PlayerQueryDecode(benchmark::State& state) {
    const std::string& text = escapedQuery();
    ZarvoString name(int32_t(text.size()) + 1);
    ZarvoString value(int32_t(text.size()) + 1);
    for (auto _ : state) {
        name.truncate(0);
        value.truncate(0);
        for (const char* p = text.c_str(); *p != 0;) {
            p = urlDecodeUntil(p, "&=", name, 9, false, false);
            if (*p == '=')
                p = urlDecodeUntil(p + 1, "&", value, 9, false, false);
            if (*p == '&')
                p++;
        }
        benchmark::DoNotOptimize(name.c_str());
        benchmark::DoNotOptimize(value.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlayerQueryDecode);

void BM_CurlUnescape(benchmark::State& state) {
    const std::string& text = escapedQuery();
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        int length = 0;
        char* out = curl_easy_unescape(curl, text.c_str(), int(text.size()), &length);
        benchmark::DoNotOptimize(out);
        curl_free(out);
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CurlUnescape);

}  // namespace
