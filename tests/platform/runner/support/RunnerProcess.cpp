#include "tests/platform/runner/support/RunnerProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace runner_testing {

namespace {

bool isUnset(const std::string& entry, const std::vector<std::string>& unset) {
    const std::string name = entry.substr(0, entry.find('='));
    for (const std::string& pattern : unset) {
        if (!pattern.empty() && pattern.back() == '*') {
            if (name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0)
                return true;
        } else if (name == pattern) {
            return true;
        }
    }
    return false;
}

}  // namespace

RunnerProcess::RunnerProcess(const std::vector<std::string>& argv, const std::vector<std::string>& unset,
                             const std::vector<std::string>& set, const std::string& outputPath, Keep keep)
    : m_outputPath(outputPath) {
    std::vector<std::string> arguments = argv;
    std::vector<char*> args;
    for (std::string& argument : arguments)
        args.push_back(argument.data());
    args.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; entry++)
        if (!isUnset(*entry, unset))
            environment.emplace_back(*entry);
    environment.insert(environment.end(), set.begin(), set.end());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keep == Keep::ErrorOnly) {
        posix_spawn_file_actions_addopen(&actions, 2, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

RunnerProcess::~RunnerProcess() {
    if (m_pid > 0 && !hasEnded()) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

bool RunnerProcess::hasEnded() {
    if (m_pid <= 0 || m_ended)
        return true;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    m_ended = true;
    m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

bool RunnerProcess::signal(int number) {
    return !hasEnded() && kill(m_pid, number) == 0;
}

bool RunnerProcess::waitForEnd(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!hasEnded()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // Only SIGKILL ends a process stuck where signals are not heard.
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_ended = true;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string RunnerProcess::output() const {
    std::ifstream in(m_outputPath);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace runner_testing
