// `tilerunner` as a child process of a test: started with its own
// environment changes, its output kept in a file, watched while it runs and
// killed when it outlives a deadline.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace runner_testing {

class RunnerProcess {
public:
    // Starts the program at argv[0] with this process's environment, less
    // the variables named in `unset` (by name, or by prefix when the name
    // ends in '*'), plus the NAME=VALUE entries of `set`. Its standard
    // output and error go to `outputPath`, or only its standard error with
    // `Keep::ErrorOnly` (what content traces then stays out of the file).
    enum class Keep { OutputAndError, ErrorOnly };
    RunnerProcess(const std::vector<std::string>& argv, const std::vector<std::string>& unset,
                  const std::vector<std::string>& set, const std::string& outputPath,
                  Keep keep = Keep::OutputAndError);
    // A child still running is killed.
    ~RunnerProcess();
    RunnerProcess(const RunnerProcess&) = delete;
    RunnerProcess& operator=(const RunnerProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // Whether it has ended (without waiting).
    bool hasEnded();
    // Sends the signal to the child while it runs.
    bool signal(int number);
    // Waits up to `seconds` for the end; kills it past them. True when it
    // ended by itself.
    bool waitForEnd(double seconds);
    // The exit status once ended by itself; -1 for a signal or still running.
    int exitStatus() const { return m_exitStatus; }
    // What it printed so far.
    std::string output() const;

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_exitStatus = -1;
    std::string m_outputPath;
};

}  // namespace runner_testing
