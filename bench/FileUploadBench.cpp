// A 64 MiB file uploaded to a loopback server: FileUploadJob (the form
// streamed through CFHttpRequest in the body writer's 32 KiB chunks, polled
// every 200 us, well under an idle pass's pause) beside libcurl's own
// multipart post of the same file (curl_mime, a peer only). The server
// reads each request whole and answers 200.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/file/FileUploadJob.h"

namespace {

constexpr size_t kFileBytes = size_t(64) << 20;

// Reads every request (headers, then Content-Length bytes) and answers it.
class SinkServer {
public:
    SinkServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~SinkServer() {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/up"; }
    int32_t port = 0;
    std::atomic<size_t> lastBodyBytes{0};

private:
    void serve() {
        std::vector<char> buffer(size_t(1) << 16);
        while (!m_stopping) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            std::string head;
            size_t body = 0;
            size_t headEnd = std::string::npos;
            while (headEnd == std::string::npos) {
                const ssize_t got = ::recv(client, buffer.data(), buffer.size(), 0);
                if (got <= 0)
                    break;
                head.append(buffer.data(), size_t(got));
                headEnd = head.find("\r\n\r\n");
            }
            size_t expected = 0;
            const size_t lengthAt = head.find("Content-Length: ");
            if (lengthAt != std::string::npos)
                expected = std::stoul(head.substr(lengthAt + 16));
            body = headEnd == std::string::npos ? 0 : head.size() - headEnd - 4;
            while (body < expected) {
                const ssize_t got = ::recv(client, buffer.data(), buffer.size(), 0);
                if (got <= 0)
                    break;
                body += size_t(got);
            }
            lastBodyBytes = body;
            const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
            ::send(client, answer, sizeof answer - 1, MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int m_listener = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

std::string makeFile() {
    const std::string path = "/tmp/file_upload_bench_" + std::to_string(::getpid()) + ".bin";
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(size_t(1) << 20);
    for (size_t i = 0; i < block.size(); i++)
        block[i] = char('a' + i % 26);
    for (size_t written = 0; written < kFileBytes; written += block.size())
        out.write(block.data(), std::streamsize(block.size()));
    return path;
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_CurlMimePost(benchmark::State& state) {
    SinkServer server;
    const std::string path = makeFile();
    for (auto _ : state) {
        CURL* curl = curl_easy_init();
        curl_mime* form = curl_mime_init(curl);
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, "Filedata");
        curl_mime_filedata(part, path.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, server.url().c_str());
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_slist* headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (curl_easy_perform(curl) != CURLE_OK)
            state.SkipWithError("curl failed");
        curl_slist_free_all(headers);
        curl_mime_free(form);
        curl_easy_cleanup(curl);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_CurlMimePost)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileUploadJob(benchmark::State& state) {
    SinkServer server;
    const std::string path = makeFile();
    FileUploadJob::Settings settings;
    settings.url = server.url();
    settings.path = path;
    settings.fileName = "big.bin";
    for (auto _ : state) {
        FileUploadJob job(nullptr);
        job.start(settings);
        FileUploadJob::Report report;
        while (!report.done) {
            report = job.poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (report.failed || server.lastBodyBytes.load() < kFileBytes)
            state.SkipWithError("upload failed");
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_FileUploadJob)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
