// libFuzzer target for the answers an RTMPT server sends: the ident line,
// the open answer (tunnel id and pipelining header) and the answers to
// sends and idle polls (first byte, then RTMP bytes), read back as the I/O
// loop reads them. Each input is a list of answers, each a length byte and
// that many bytes; the first answer's first byte chooses the pipelining
// header's value. A failed open, -1 from a read or a closed tunnel are the
// expected ends of a bad input; a crash, a sanitizer report or a hang is a
// finding. Pauses cost nothing and abort the tunnel when there are too many.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/stream/rtmp/RtmptTunnel.h"

namespace {

struct RtmptAnswers {
    std::vector<std::string> bodies;
    size_t next = 0;
    std::string headers;
};

class RtmptScriptedRequest final : public HttpPostRequest {
public:
    explicit RtmptScriptedRequest(RtmptAnswers& answers) : m_answers(answers) {}
    bool post(const char*, const char*, int32_t, const uint8_t*, int32_t, bool, const char*) override {
        if (m_answers.next == m_answers.bodies.size())
            return false;
        m_body = m_answers.bodies[m_answers.next++];
        return true;
    }
    int32_t read(uint8_t* into, int32_t room) override {
        if (m_cancelled || m_at == m_body.size())
            return -1;
        // RtmptAnswers arrive in pieces of at most 7 bytes.
        const size_t count = std::min({size_t(room), m_body.size() - m_at, size_t(7)});
        std::copy_n(m_body.data() + m_at, count, into);
        m_at += count;
        return int32_t(count);
    }
    std::string responseHeaders() override { return m_answers.headers; }
    void cancel() override { m_cancelled = true; }

private:
    RtmptAnswers& m_answers;
    std::string m_body;
    size_t m_at = 0;
    bool m_cancelled = false;
};

class RtmptScriptedEngine final : public RtmptTunnelEngine {
public:
    explicit RtmptScriptedEngine(RtmptAnswers& answers) : m_answers(answers) {}
    std::unique_ptr<HttpPostRequest> newPostRequest() override {
        return std::make_unique<RtmptScriptedRequest>(m_answers);
    }
    int64_t playerTimeMs() override { return m_now += 100; }
    void pause(int32_t) override {
        if (++m_pauses > 64 && tunnel != nullptr)
            tunnel->abort();
    }
    void requestIdlePoll() override {
        if (tunnel != nullptr)
            tunnel->idle();
    }
    void wake() override {}
    bool isClosing() override { return m_pauses > 256; }

    RtmptTunnel* tunnel = nullptr;

private:
    RtmptAnswers& m_answers;
    int64_t m_now = 0;
    int32_t m_pauses = 0;
};

const char* const kRtmptPipeliningHeaders[] = {
    "", "X-RTMPT-Max-Pipelined-Requests: 4\r\n", "x-rtmpt-max-pipelined-requests:0\r\n",
    "X-RTMPT-MAX-PIPELINED-REQUESTS:  99999999999\r\n", "x-rtmpt-max-pipelined-requests: -3\r\n",
    "x-rtmpt-max-pipelined-requests"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096)
        return 0;
    RtmptAnswers answers;
    answers.headers = kRtmptPipeliningHeaders[data[0] % (sizeof kRtmptPipeliningHeaders / sizeof *kRtmptPipeliningHeaders)];
    for (size_t at = 1; at < size;) {
        const size_t length = std::min(size_t(data[at]), size - at - 1);
        answers.bodies.emplace_back(reinterpret_cast<const char*>(data + at + 1), length);
        at += 1 + length;
    }
    RtmptScriptedEngine engine(answers);
    RtmptTunnel tunnel(&engine);
    engine.tunnel = &tunnel;
    tunnel.setContentType("application/x-zcs");
    if (tunnel.open("host.invalid", 80, (data[0] & 0x80) != 0) != 1)
        return 0;
    const uint8_t bytes[3] = {3, 0, 1};
    uint8_t buffer[16];
    for (int round = 0; round < 8 && tunnel.isOpen(); round++) {
        // A send past the pipelining limit would wait for a reader.
        if (int32_t(tunnel.outstandingRequests()) <= tunnel.maxPipelined() && tunnel.send(bytes, 3) != 3)
            break;
        int32_t got = 0;
        for (int reads = 0; reads < 16 && (got = tunnel.read(buffer, sizeof buffer)) > 0; reads++) {
        }
        if (got < 0)
            break;
    }
    tunnel.close();
    return 0;
}
