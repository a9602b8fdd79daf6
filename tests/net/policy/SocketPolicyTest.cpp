// Socket policy files fetched from loopback policy servers: the request, the
// reply's limits, the master file and its meta-policy, the port a grant
// opens, the time-out of a silent server, and a server that requires TLS.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "net/PolicyFile.h"
#include "net/PolicyFileManager.h"
#include "net/SecurityContextTable.h"
#include "net/UrlAccessCheck.h"
#include "net/socket/PolicySocketConnection.h"
#include "net/socket/SocketConnection.h"
#include "net/url/UrlResolution.h"
#include "platform/ioskit/SocketStreamPair.h"
#include "player/CorePlayer.h"
#include "tests/RealTimeWait.h"
#include "tests/platform/ioskit/LoopbackTls.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_policy_testing {
namespace {

// A policy server on 127.0.0.1: every connection's request is kept; the
// reply is sent (unless silent) and the connection closed. Runs until the
// test ends, waking every 10 ms to look at its stop flag.
class LoopbackPolicyServer {
public:
    // Port 0 takes any free port.
    LoopbackPolicyServer(std::string reply, bool silent = false, int32_t onPort = 0)
        : m_reply(std::move(reply)), m_silent(silent) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int reuse = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(onPort));
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listener, 8), 0);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackPolicyServer() {
        m_stop = true;
        m_thread.join();
        for (int peer : m_peers)
            ::close(peer);
        ::close(m_listener);
    }
    std::string firstRequest() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_requests.empty() ? std::string() : m_requests.front();
    }
    int served() const { return m_served.load(); }

    int32_t port = 0;

private:
    void serve() {
        while (!m_stop) {
            pollfd watched{m_listener, POLLIN, 0};
            if (::poll(&watched, 1, 10) != 1)
                continue;
            const int peer = ::accept(m_listener, nullptr, nullptr);
            if (peer < 0)
                continue;
            std::string request;
            char byte = 1;
            for (int round = 0; round < 200 && byte != 0; round++) {
                pollfd readable{peer, POLLIN, 0};
                if (::poll(&readable, 1, 10) == 1 && ::recv(peer, &byte, 1, 0) == 1)
                    request += byte;
            }
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_requests.push_back(request);
            }
            m_served++;
            if (m_silent) {
                m_peers.push_back(peer);
                continue;
            }
            ::send(peer, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
            ::close(peer);
        }
    }

    std::string m_reply;
    bool m_silent;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_served{0};
    std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::vector<int> m_peers;
    std::thread m_thread;
};

// A policy server on 127.0.0.1 that speaks TLS to a client that opens
// with a TLS handshake (presenting `identity`) and the clear to any other:
// each connection's request is read to its zero byte and answered with the
// reply of its kind, then closed (TLS with its orderly close).
class LoopbackTlsPolicyServer {
public:
    LoopbackTlsPolicyServer(const loopback_tls::KeyAndCertificate& identity, std::string clearReply,
                            std::string tlsReply)
        : m_context(loopback_tls::makeServerContext(identity)), m_clearReply(std::move(clearReply)),
          m_tlsReply(std::move(tlsReply)), m_listener(loopback_tls::listenOnLoopback(8, port)) {
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackTlsPolicyServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
        SSL_CTX_free(m_context);
    }
    int clearServed() const { return m_clearServed.load(); }
    int tlsServed() const { return m_tlsServed.load(); }
    // The requests that came over TLS, each up to its zero byte.
    std::vector<std::string> tlsRequests() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_tlsRequests;
    }

    int32_t port = 0;

private:
    void serve() {
        loopback_tls::blockSigPipeOnThisThread();
        while (!m_stop) {
            pollfd watched{m_listener, POLLIN, 0};
            if (::poll(&watched, 1, 10) != 1)
                continue;
            const int peer = ::accept(m_listener, nullptr, nullptr);
            if (peer < 0)
                continue;
            timeval limit{5, 0};
            setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            uint8_t first = 0;
            pollfd readable{peer, POLLIN, 0};
            const bool tls = ::poll(&readable, 1, 5000) == 1 && ::recv(peer, &first, 1, MSG_PEEK) == 1 &&
                             first == kTlsHandshakeRecord;
            if (tls)
                serveTls(peer);
            else
                serveClear(peer);
            ::close(peer);
        }
    }
    void serveClear(int peer) {
        char byte = 1;
        while (byte != 0 && ::recv(peer, &byte, 1, 0) == 1) {
        }
        ::send(peer, m_clearReply.data(), m_clearReply.size(), MSG_NOSIGNAL);
        m_clearServed++;
    }
    void serveTls(int peer) {
        SSL* ssl = SSL_new(m_context);
        SSL_set_fd(ssl, peer);
        if (SSL_accept(ssl) == 1) {
            std::string request;
            char byte = 1;
            while (byte != 0 && SSL_read(ssl, &byte, 1) == 1)
                request += byte;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_tlsRequests.push_back(request);
            }
            SSL_write(ssl, m_tlsReply.data(), int(m_tlsReply.size()));
            SSL_shutdown(ssl);
            m_tlsServed++;
        }
        SSL_free(ssl);
    }

    static constexpr uint8_t kTlsHandshakeRecord = 0x16;
    SSL_CTX* m_context;
    std::string m_clearReply;
    std::string m_tlsReply;
    int m_listener;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_clearServed{0};
    std::atomic<int> m_tlsServed{0};
    std::mutex m_lock;
    std::vector<std::string> m_tlsRequests;
    std::thread m_thread;
};

std::string grantFor(const char* ports) {
    return std::string("<cross-domain-policy><allow-access-from domain=\"*\" to-ports=\"") + ports +
           "\"/></cross-domain-policy>";
}

void recordSocketVerdict(UrlAccessCheck& check, int32_t verdict) {
    *static_cast<int32_t*>(check.owner()) = verdict;
}

class SocketPolicyTest : public player_testing::PlayerOnClockTest {
protected:
    SecurityContext* requester(CTPlayer& player, TXgc::GC& gc) {
        UrlResolution record;
        EXPECT_TRUE(record.set("http://localhost/movie.swf"));
        return player.securityContexts().getContext(&gc, record, 10, true, SecurityContextTable::kDefaultHint,
                                                    nullptr);
    }
    // The verdict of a socket check, -1 while it waits, after frames of
    // policy work and socket polls for at most `limit`.
    int32_t decide(CTPlayer& player, SecurityContext* from, const std::string& target,
                   std::chrono::milliseconds limit = RealTimeWait::kLongestWait,
                   int32_t addressState = UrlAccessCheck::kNoAddress) {
        // The verdict may come after this returns: its cell outlives the call.
        int32_t& verdict = m_verdicts.emplace_back(-1);
        auto* check = new UrlAccessCheck(&player, from, target.c_str(), recordSocketVerdict, &verdict);
        check->requestKind = 2;
        check->addressState = addressState;
        player.checkUrlStreamSecurity(check);
        for (RealTimeWait wait(std::chrono::microseconds(500), limit); wait.next() && verdict == -1;) {
            player.policyFiles().poll();
            pollSocketConnections(&player);
            player.messageQueue().processASyncMessages(100);
        }
        return verdict;
    }
    static bool logHas(CTPlayer& player, const char* identifier) {
        const auto& lines = player.policyFiles().logLines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(identifier) != std::string::npos;
        });
    }
    static PolicyFile* fileFor(CTPlayer& player, int32_t port) {
        for (PolicyFile* file = player.policyFiles().firstFile(); file != nullptr; file = file->next) {
            if (file->isSocket && file->servedPort == port)
                return file;
        }
        return nullptr;
    }
    static std::string target(int32_t port, const char* scheme = "xmlsocket") {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
    }

private:
    std::deque<int32_t> m_verdicts;
};

TEST_F(SocketPolicyTest, TheMasterServersGrantOpensItsPortsAfterTheRequestAndAZeroByte) {
    withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        LoopbackPolicyServer master(grantFor("1024-65535") + std::string(1, '\0'));
        player.policyFiles().setMasterSocketPort(master.port);
        SecurityContext* from = requester(player, gc);
        EXPECT_EQ(decide(player, from, target(5000)), 1);
        EXPECT_EQ(master.firstRequest(), std::string("<policy-file-request/>", 22) + std::string(1, '\0'));
        EXPECT_TRUE(logHas(player, "IDS_CONSOLE_REQUEST_ALLOWED_BY_POLICY"));
        EXPECT_EQ(decide(player, from, target(800)), 0) << "only the granted ports";
        EXPECT_EQ(decide(player, from, target(5001, "tlssocket")), 0)
            << "a grant fetched in the clear opens no secure socket";
        EXPECT_TRUE(logHas(player, "IDS_CONSOLE_REQUEST_DENIED_NO_POLICY"));
        EXPECT_EQ(master.served(), 1) << "the master file is fetched once";
    });
}

TEST_F(SocketPolicyTest, WithoutAMasterServerTheTargetPortItselfIsAsked) {
    withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        int32_t nobody;
        {
            LoopbackPolicyServer gone("");
            nobody = gone.port;
        }
        player.policyFiles().setMasterSocketPort(nobody);
        // A reply the server ends by closing, without the zero byte.
        LoopbackPolicyServer target1(grantFor("*"));
        SecurityContext* from = requester(player, gc);
        EXPECT_EQ(decide(player, from, target(target1.port)), 1);
        PolicyFile* masterFile = fileFor(player, nobody);
        ASSERT_NE(masterFile, nullptr);
        EXPECT_EQ(masterFile->state, PolicyFile::kNotFound);
        EXPECT_EQ(masterFile->domain()->socketMetaPolicy().value, 1) << "\"all\" by default";
        EXPECT_EQ(target1.served(), 1);
    });
}

TEST_F(SocketPolicyTest, OversizedAndForeignRepliesFailTheirFiles) {
    struct Case {
        std::string reply;
        int32_t fetchError;
        const char* logged;
    };
    const Case cases[] = {
        {"<cross-domain-policy>" + std::string(PolicySocketConnection::kMaxReplyBytes, ' '),
         PolicyFile::kFetchTooBig, "IDS_CONSOLE_POLICY_FILE_TOO_BIG"},
        {"HTTP/1.1 400 Bad Request\r\n\r\n", PolicyFile::kFetchNotPolicy, "IDS_CONSOLE_BAD_POLICY_FILE"},
    };
    for (const Case& c : cases) {
        withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            LoopbackPolicyServer master(c.reply);
            player.policyFiles().setMasterSocketPort(master.port);
            EXPECT_EQ(decide(player, requester(player, gc), target(master.port)), 0);
            PolicyFile* file = fileFor(player, master.port);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->fetchError, c.fetchError);
            EXPECT_EQ(file->state, PolicyFile::kRefused);
            EXPECT_TRUE(logHas(player, c.logged));
        });
    }
}

TEST_F(SocketPolicyTest, ASilentServerIsGivenUpAfterThreeSeconds) {
    withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        LoopbackPolicyServer master("", true);
        player.policyFiles().setMasterSocketPort(master.port);
        SecurityContext* from = requester(player, gc);
        EXPECT_EQ(decide(player, from, target(5000), std::chrono::milliseconds(100)), -1);
        EXPECT_FALSE(logHas(player, "IDS_CONSOLE_POLICY_FILE_SOCK_TIMEOUT"));
        clock.advanceMilliseconds(PolicyFileManager::kSocketFetchTimeoutMs);
        player.policyFiles().poll();
        EXPECT_TRUE(logHas(player, "IDS_CONSOLE_POLICY_FILE_SOCK_TIMEOUT"));
        PolicyFile* file = fileFor(player, master.port);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->timedOut);
        EXPECT_EQ(file->state, PolicyFile::kNotFound);
    });
}

// The address the master file's fetch reached goes to the file (with its
// port), to the host's domain (without), and to later checks of the host
// (with theirs); a file that reached another address speaks for none of
// them, so the master file is fetched again.
TEST_F(SocketPolicyTest, TheAddressAFetchReachedIsCarriedByTheFileTheDomainAndLaterChecks) {
    withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        LoopbackPolicyServer master(grantFor("1024-65535") + std::string(1, '\0'));
        player.policyFiles().setMasterSocketPort(master.port);
        SecurityContext* from = requester(player, gc);
        ASSERT_EQ(decide(player, from, target(5000)), 1);
        PolicyFile* masterFile = fileFor(player, master.port);
        ASSERT_NE(masterFile, nullptr);
        ASSERT_TRUE(masterFile->addresses.isValid());
        EXPECT_EQ(masterFile->addresses.family(), AF_INET);
        EXPECT_EQ(masterFile->addresses.port(), master.port);
        const SocketAddress& known = masterFile->domain()->socketAddress();
        ASSERT_TRUE(known.isValid());
        EXPECT_TRUE(SocketAddress::sameHost(known, masterFile->addresses));
        EXPECT_EQ(known.port(), 0);

        struct Seen {
            int32_t verdict = -1;
            int32_t addressState = -1;
            int32_t port = -1;
        } seen;
        auto* check = new UrlAccessCheck(
            &player, from, target(5002).c_str(),
            [](UrlAccessCheck& done, int32_t verdict) {
                auto* into = static_cast<Seen*>(done.owner());
                *into = {verdict, done.addressState, done.targetAddress.port()};
            },
            &seen);
        check->requestKind = 2;
        player.checkUrlStreamSecurity(check);
        EXPECT_EQ(seen.verdict, 1);
        EXPECT_EQ(seen.addressState, UrlAccessCheck::kAddressFromDomain);
        EXPECT_EQ(seen.port, 5002);

        sockaddr_in6 elsewhere{};
        elsewhere.sin6_family = AF_INET6;
        elsewhere.sin6_addr = in6addr_loopback;
        masterFile->addresses.set(&elsewhere, int32_t(sizeof elsewhere));
        EXPECT_EQ(decide(player, from, target(5001)), 1);
        EXPECT_EQ(master.served(), 2) << "a file for another address is no master of this one";
    });
}

// A connect retried by host name (its remembered address failed) asks the
// host's unreachable policy servers again at once; other checks wait out
// the 10 s before a failed file is fetched again.
TEST_F(SocketPolicyTest, ARetryByHostNameRefetchesTheFilesNoServerAnswered) {
    withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        int32_t masterPort;
        {
            LoopbackPolicyServer notYet("");
            masterPort = notYet.port;
        }
        player.policyFiles().setMasterSocketPort(masterPort);
        LoopbackPolicyServer targetServer(grantFor("*"));
        SecurityContext* from = requester(player, gc);
        ASSERT_EQ(decide(player, from, target(targetServer.port)), 1);
        PolicyFile* failed = fileFor(player, masterPort);
        ASSERT_NE(failed, nullptr);
        ASSERT_EQ(failed->state, PolicyFile::kNotFound);
        ASSERT_FALSE(failed->addresses.isValid());

        LoopbackPolicyServer master(grantFor("1024-65535") + std::string(1, '\0'), false, masterPort);
        if (master.port != masterPort)
            GTEST_SKIP() << "the freed port was taken meanwhile";
        EXPECT_EQ(decide(player, from, target(6000)), 1);
        EXPECT_EQ(master.served(), 0) << "a failed file is not asked again within 10 s";
        EXPECT_EQ(decide(player, from, target(6001), RealTimeWait::kLongestWait,
                         UrlAccessCheck::kAddressFromSocket),
                  1);
        EXPECT_EQ(master.served(), 1);
        PolicyFile* refetched = fileFor(player, masterPort);
        ASSERT_NE(refetched, nullptr);
        EXPECT_EQ(refetched->state, PolicyFile::kValid);
    });
}

TEST_F(SocketPolicyTest, AHostNoServerAnsweredForIsUnavailable) {
    withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        int32_t nobody;
        int32_t nobodyElse;
        {
            LoopbackPolicyServer gone("");
            LoopbackPolicyServer goneToo("");
            nobody = gone.port;
            nobodyElse = goneToo.port;
        }
        player.policyFiles().setMasterSocketPort(nobody);
        EXPECT_EQ(decide(player, requester(player, gc), target(nobodyElse)), 0);
        EXPECT_TRUE(logHas(player, "IDS_CONSOLE_SOCKET_UNAVAILABLE"));
    });
}

// A master server that answers in the clear with "tls-required" is asked
// again over TLS, where its certificate must prove the host's name: its
// grant over TLS opens the port; a certificate for another name, or a
// server that speaks no TLS, grants nothing.
TEST_F(SocketPolicyTest, AServerThatRequiresTlsIsAskedAgainOverTlsAndMustProveItsName) {
    loopback_tls::KeyAndCertificate authority;
    loopback_tls::makeCertificate(authority, "Policy Test Authority", nullptr, -1, 30, 1);
    loopback_tls::KeyAndCertificate localhost;
    loopback_tls::makeCertificate(localhost, "localhost", &authority, -1, 30, 2);
    loopback_tls::KeyAndCertificate stranger;
    loopback_tls::makeCertificate(stranger, "other.example", &authority, -1, 30, 3);
    ioskit::addTrustedCertificates(loopback_tls::pemOf(authority.certificate));
    const std::string tlsRequired =
        std::string("<cross-domain-policy><tls-required/></cross-domain-policy>") + std::string(1, '\0');
    struct Case {
        const char* what;
        const loopback_tls::KeyAndCertificate* identity;
        std::string tlsReply;
        int32_t verdict;
        int tlsServed;
    };
    const Case cases[] = {
        {"a grant over TLS", &localhost, grantFor("1024-65535") + std::string(1, '\0'), 1, 1},
        {"a certificate for another name", &stranger, grantFor("1024-65535") + std::string(1, '\0'), 0, 0},
    };
    for (const Case& c : cases) {
        withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
            LoopbackTlsPolicyServer master(*c.identity, tlsRequired, c.tlsReply);
            player.policyFiles().setMasterSocketPort(master.port);
            SecurityContext* from = requester(player, gc);
            EXPECT_EQ(decide(player, from, "xmlsocket://localhost:5000"), c.verdict) << c.what;
            EXPECT_EQ(master.clearServed(), 1) << c.what;
            EXPECT_EQ(master.tlsServed(), c.tlsServed) << c.what;
            if (c.tlsServed > 0) {
                EXPECT_EQ(master.tlsRequests(),
                          std::vector<std::string>{std::string("<policy-file-request/>", 23)})
                    << c.what;
            }
        });
    }
    withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        // Every connection, the TLS one too, hears "tls-required" in the
        // clear: the handshake fails.
        LoopbackPolicyServer clearOnly(tlsRequired);
        player.policyFiles().setMasterSocketPort(clearOnly.port);
        EXPECT_EQ(decide(player, requester(player, gc), "xmlsocket://localhost:5000"), 0);
        EXPECT_EQ(clearOnly.served(), 2) << "asked in the clear, then (in vain) over TLS";
    });
    ioskit::clearTrustedCertificates();
}

}  // namespace
}  // namespace net_policy_testing
