// A test body run in a child process inside a user and network namespace
// of its own: loopback up with multicast on and 224.0.0.0/4 routed to it,
// no other interface. There the wildcard binds, fixed ports and group
// addresses reach nothing outside the namespace. Where no namespace can be
// made the test is skipped and says why.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace rtmfptest {

inline constexpr int kNoNamespace = 77;

inline bool writeProcFile(const char* path, const std::string& text) {
    const int file = ::open(path, O_WRONLY);
    if (file < 0)
        return false;
    const bool written = ::write(file, text.data(), text.size()) == ssize_t(text.size());
    ::close(file);
    return written;
}

// In the child: the namespaces, loopback ready for unicast and IPv4
// multicast. A user namespace needs a single-threaded process; where a
// runtime keeps a thread of its own in the child (ThreadSanitizer's), a
// privileged process still makes the network namespace alone.
inline bool enterPrivateNetwork() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) {
        writeProcFile("/proc/self/setgroups", "deny");
        if (!writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNET) != 0) {
        return false;
    }
    const int control = ::socket(AF_INET, SOCK_DGRAM, 0);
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

// Runs `body` in a child inside its own network; the child's failures are
// printed there, only its verdict comes back. The body's own waits are
// bounded; `limit` bounds the whole child, which is killed past it (a
// child stuck in a lock some other thread of the parent held at the fork
// must not hang the suite).
inline void runInPrivateNetwork(const std::function<void()>& body,
                                std::chrono::seconds limit = std::chrono::seconds(120)) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!enterPrivateNetwork())
            ::_exit(kNoNamespace);
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    pid_t waited = 0;
    const auto until = std::chrono::steady_clock::now() + limit;
    while ((waited = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waited == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the child process did not finish within " << limit.count() << " s and was killed";
    }
    ASSERT_EQ(waited, child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child process ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kNoNamespace)
        GTEST_SKIP() << "no network namespace can be made here: what runs inside one is not tested";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child process reported failures (above)";
}

}  // namespace rtmfptest
