// A test body run in a process inside a user and network namespace of its
// own: loopback up with multicast on and 224.0.0.0/4 routed to it, and no
// other interface unless the test asks for the IPv6 link (a pair of
// virtual Ethernet ends with fd00::1 and fd00::2, which IPv6 multicast
// needs: loopback does not carry it). There the wildcard binds, fixed ports and group
// addresses reach nothing outside the namespace. Where no namespace can be
// made the test is skipped and says why.
//
// The test process may have threads of its own (earlier tests, the
// sanitizers' runtimes), and code run after a bare fork of such a process
// may find locks held for good and may not start threads. So the child is
// made already inside the new namespaces (clone, which a threaded process
// may call where unshare would refuse), only waits there until its user
// mapping is written, and then starts the test binary again with a filter
// for the one test and an environment flag: the body runs in a fresh
// process, and the child's own run of the test gives the verdict. Call it
// once per test, from the test's own thread.
#pragma once

#include <arpa/inet.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/veth.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace rtmfptest {

// Names the child; its value is the descriptor the child reports on: 'r'
// once the body ran inside the namespace, 'n' when loopback could not be
// made ready there.
inline constexpr const char* kPrivateNetworkChild = "RTMFP_TEST_PRIVATE_NETWORK_REPORT";

inline bool writeProcFile(const std::string& path, const std::string& text) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool written = ::write(file, text.data(), text.size()) == ssize_t(text.size());
    ::close(file);
    return written;
}

// In the namespace: loopback up for unicast and IPv4 multicast.
inline bool readyPrivateLoopback() {
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq link = {};
    std::strncpy(link.ifr_name, "lo", IFNAMSIZ - 1);
    bool ready = control >= 0 && ::ioctl(control, SIOCGIFFLAGS, &link) == 0;
    link.ifr_flags = short(link.ifr_flags | IFF_UP | IFF_MULTICAST);
    ready = ready && ::ioctl(control, SIOCSIFFLAGS, &link) == 0;
    rtentry route = {};
    auto* destination = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
    destination->sin_family = mask->sin_family = AF_INET;
    destination->sin_addr.s_addr = htonl(0xE0000000);
    mask->sin_addr.s_addr = htonl(0xF0000000);
    reinterpret_cast<sockaddr_in*>(&route.rt_gateway)->sin_family = AF_INET;
    route.rt_flags = RTF_UP;
    char device[] = "lo";
    route.rt_dev = device;
    ready = ready && ::ioctl(control, SIOCADDRT, &route) == 0;
    if (control >= 0)
        ::close(control);
    return ready;
}

// One route-netlink request, built attribute by attribute; nested
// attributes close once their contents are in.
class NetlinkRequest {
public:
    NetlinkRequest(uint16_t type, uint16_t flags) {
        header()->nlmsg_len = NLMSG_LENGTH(0);
        header()->nlmsg_type = type;
        header()->nlmsg_flags = uint16_t(NLM_F_REQUEST | NLM_F_ACK | flags);
        header()->nlmsg_seq = 1;
    }
    void* append(const void* bytes, size_t length) {
        const size_t at = NLMSG_ALIGN(header()->nlmsg_len);
        if (at + length > sizeof m_buffer)
            return nullptr;
        std::memset(m_buffer + header()->nlmsg_len, 0, at - header()->nlmsg_len);
        if (bytes != nullptr)
            std::memcpy(m_buffer + at, bytes, length);
        else
            std::memset(m_buffer + at, 0, length);
        header()->nlmsg_len = uint32_t(at + length);
        return m_buffer + at;
    }
    // The attribute's offset, for closing a nested one.
    size_t attribute(uint16_t type, const void* value, size_t length) {
        const size_t at = NLMSG_ALIGN(header()->nlmsg_len);
        rtattr head = {};
        head.rta_type = type;
        head.rta_len = uint16_t(RTA_LENGTH(length));
        append(&head, sizeof head);
        if (length > 0)
            std::memcpy(append(nullptr, length), value, length);
        return at;
    }
    void close(size_t nested) {
        reinterpret_cast<rtattr*>(m_buffer + nested)->rta_len = uint16_t(header()->nlmsg_len - nested);
    }
    // Sent, and answered with success.
    bool send() const {
        const int link = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (link < 0)
            return false;
        sockaddr_nl kernel = {};
        kernel.nl_family = AF_NETLINK;
        bool done = ::sendto(link, m_buffer, header()->nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
                             sizeof kernel) == ssize_t(header()->nlmsg_len);
        alignas(nlmsghdr) char answer[4096];
        const ssize_t got = done ? ::recv(link, answer, sizeof answer, 0) : -1;
        const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
        done = got >= ssize_t(NLMSG_LENGTH(sizeof(nlmsgerr))) && reply->nlmsg_type == NLMSG_ERROR &&
               reinterpret_cast<const nlmsgerr*>(NLMSG_DATA(reply))->error == 0;
        ::close(link);
        return done;
    }

private:
    nlmsghdr* header() { return reinterpret_cast<nlmsghdr*>(m_buffer); }
    const nlmsghdr* header() const { return reinterpret_cast<const nlmsghdr*>(m_buffer); }
    alignas(nlmsghdr) char m_buffer[1024] = {};
};

inline bool setLinkUp(const char* name) {
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq link = {};
    std::strncpy(link.ifr_name, name, IFNAMSIZ - 1);
    bool up = control >= 0 && ::ioctl(control, SIOCGIFFLAGS, &link) == 0;
    link.ifr_flags = short(link.ifr_flags | IFF_UP | IFF_MULTICAST);
    up = up && ::ioctl(control, SIOCSIFFLAGS, &link) == 0;
    if (control >= 0)
        ::close(control);
    return up;
}

// An IPv6 address without duplicate detection, usable at once.
inline bool addIPv6Address(const char* name, const char* text) {
    ifaddrmsg address = {};
    address.ifa_family = AF_INET6;
    address.ifa_prefixlen = 64;
    address.ifa_flags = IFA_F_NODAD;
    address.ifa_index = ::if_nametoindex(name);
    in6_addr bytes = {};
    if (address.ifa_index == 0 || ::inet_pton(AF_INET6, text, &bytes) != 1)
        return false;
    NetlinkRequest request(RTM_NEWADDR, NLM_F_CREATE | NLM_F_EXCL);
    request.append(&address, sizeof address);
    request.attribute(IFA_LOCAL, &bytes, sizeof bytes);
    request.attribute(IFA_ADDRESS, &bytes, sizeof bytes);
    return request.send();
}

// In the namespace: the IPv6 link, two virtual Ethernet ends joined to
// each other, up, with fd00::1 and fd00::2. Multicast sent on either comes
// back to the members on it.
inline bool readyPrivateIPv6Link() {
    NetlinkRequest request(RTM_NEWLINK, NLM_F_CREATE | NLM_F_EXCL);
    ifinfomsg link = {};
    request.append(&link, sizeof link);
    request.attribute(IFLA_IFNAME, "rtmfp0", 7);
    const size_t info = request.attribute(IFLA_LINKINFO, nullptr, 0);
    request.attribute(IFLA_INFO_KIND, "veth", 4);
    const size_t data = request.attribute(IFLA_INFO_DATA, nullptr, 0);
    const size_t peer = request.attribute(VETH_INFO_PEER, nullptr, 0);
    request.append(&link, sizeof link);
    request.attribute(IFLA_IFNAME, "rtmfp1", 7);
    request.close(peer);
    request.close(data);
    request.close(info);
    return request.send() && setLinkUp("rtmfp0") && setLinkUp("rtmfp1") && addIPv6Address("rtmfp0", "fd00::1") &&
           addIPv6Address("rtmfp1", "fd00::2");
}

// What the cloned child needs before its exec, all made by the parent:
// between clone and exec the child only makes raw system calls (it shares
// no lock with the parent's threads and runs no library code).
struct PrivateNetworkLaunch {
    const char* program;
    char* const* arguments;
    char* const* environment;
    int go;      // read end: one byte once the mapping is written
    int report;  // write end, kept open across the exec
};

inline int startPrivateNetworkChild(void* argument) {
    const auto* launch = static_cast<const PrivateNetworkLaunch*>(argument);
    // A child left behind by a parent that died is killed with it.
    ::syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    char go = 0;
    if (::syscall(SYS_read, launch->go, &go, 1) != 1 || go != 'g')
        ::syscall(SYS_exit_group, 126);
    ::syscall(SYS_fcntl, launch->report, F_SETFD, 0);
    ::syscall(SYS_execve, launch->program, launch->arguments, launch->environment);
    ::syscall(SYS_exit_group, 127);
    return 127;
}

// The environment of the child: the parent's, without what would make the
// test framework shard, repeat, filter or write reports there, and with the
// flag.
inline std::vector<std::string> privateNetworkEnvironment(int report) {
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind("GTEST_", 0) == 0 || text.rfind("TEST_", 0) == 0 || text.rfind("TESTBRIDGE_", 0) == 0 ||
            text.rfind("XML_OUTPUT_FILE=", 0) == 0 || text.rfind(kPrivateNetworkChild, 0) == 0)
            continue;
        kept.push_back(text);
    }
    kept.push_back(std::string(kPrivateNetworkChild) + "=" + std::to_string(report));
    return kept;
}

// Runs `body` inside its own network: here when this process is the
// child, else in a child started for this test. The child's failures are
// printed there; only its verdict comes back. The body's own waits are
// bounded; `limit` bounds the whole child, which is killed past it. With
// `ipv6Link` the network has the IPv6 link too.
inline void runInPrivateNetwork(const std::function<void()>& body,
                                std::chrono::seconds limit = std::chrono::seconds(120), bool ipv6Link = false) {
    if (const char* reportText = std::getenv(kPrivateNetworkChild)) {
        const int report = std::atoi(reportText);
        const bool ready = readyPrivateLoopback() && (!ipv6Link || readyPrivateIPv6Link());
        if (ready)
            body();
        const char verdict = ready ? 'r' : 'n';
        const bool told = ::write(report, &verdict, 1) == 1;
        ::close(report);
        ASSERT_TRUE(told) << "the child could not report to its parent";
        return;
    }

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    char program[4096] = {};
    const ssize_t programLength = ::readlink("/proc/self/exe", program, sizeof program - 1);
    ASSERT_GT(programLength, 0);
    int goPipe[2] = {-1, -1};
    int reportPipe[2] = {-1, -1};
    ASSERT_EQ(::pipe2(goPipe, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(reportPipe, O_CLOEXEC), 0);
    std::vector<std::string> argumentTexts = {
        program, std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
    std::vector<std::string> environmentTexts = privateNetworkEnvironment(reportPipe[1]);
    std::vector<char*> arguments;
    for (std::string& text : argumentTexts)
        arguments.push_back(text.data());
    arguments.push_back(nullptr);
    std::vector<char*> environment;
    for (std::string& text : environmentTexts)
        environment.push_back(text.data());
    environment.push_back(nullptr);
    const PrivateNetworkLaunch launch{program, arguments.data(), environment.data(), goPipe[0], reportPipe[1]};

    std::fflush(stdout);
    std::fflush(stderr);
    // The child's copy of this stack is its own: the parent may free it at
    // once.
    constexpr size_t kStackSize = 256 * 1024;
    const std::unique_ptr<char[]> stack(new char[kStackSize]);
    const auto start = [&](int namespaces) {
        return ::clone(startPrivateNetworkChild, stack.get() + kStackSize, namespaces | SIGCHLD,
                       const_cast<PrivateNetworkLaunch*>(&launch));
    };
    // Unprivileged, a user namespace brings the right to make the network
    // one; a privileged process where user namespaces are off makes the
    // network namespace alone.
    bool ownUser = true;
    pid_t child = start(CLONE_NEWUSER | CLONE_NEWNET);
    if (child < 0) {
        ownUser = false;
        child = start(CLONE_NEWNET);
    }
    ::close(goPipe[0]);
    ::close(reportPipe[1]);
    if (child < 0) {
        ::close(goPipe[1]);
        ::close(reportPipe[0]);
        GTEST_SKIP() << "no network namespace can be made here: what runs inside one is not tested";
    }
    // The child is root in its user namespace, as this process's user.
    const std::string proc = "/proc/" + std::to_string(child) + "/";
    const bool mapped = !ownUser || (writeProcFile(proc + "setgroups", "deny"),
                                     writeProcFile(proc + "uid_map", "0 " + std::to_string(::getuid()) + " 1") &&
                                         writeProcFile(proc + "gid_map", "0 " + std::to_string(::getgid()) + " 1"));
    const char go = mapped ? 'g' : 'x';
    const bool released = ::write(goPipe[1], &go, 1) == 1;
    ::close(goPipe[1]);

    int status = 0;
    pid_t waited = 0;
    const auto until = std::chrono::steady_clock::now() + limit;
    while ((waited = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waited == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    char verdict = 0;
    const bool reported = ::read(reportPipe[0], &verdict, 1) == 1;
    ::close(reportPipe[0]);
    ASSERT_NE(waited, 0) << "the child process did not finish within " << limit.count() << " s and was killed";
    ASSERT_EQ(waited, child);
    ASSERT_TRUE(released) << "the child process could not be started";
    if (!mapped)
        GTEST_SKIP() << "no user mapping can be written here: what runs inside a network namespace is not tested";
    ASSERT_TRUE(WIFEXITED(status)) << "the child process ended by signal " << WTERMSIG(status);
    if (reported && verdict == 'n')
        GTEST_SKIP() << "the network (loopback" << (ipv6Link ? ", the IPv6 link" : "")
                     << ") cannot be made ready in a network namespace here: what runs inside one is not tested";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child process reported failures (above)";
    EXPECT_TRUE(reported && verdict == 'r') << "the child process did not run the test's body";
}

}  // namespace rtmfptest
