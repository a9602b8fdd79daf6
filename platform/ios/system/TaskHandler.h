// Task handlers: how a native process is served on a platform that starts
// no child process. A handler is a pair of plain functions linked into the
// program: `accepts` tells whether it serves a launch path, and `run` runs
// the task on the calling thread (a task thread of its own) with pipe
// descriptors as its standard streams and answers the exit status.
//
// The descriptors are, in order, the read end of standard input and the
// write ends of standard output and standard error. They stay the
// engine's: it closes them when `run` returns (so the reader sees the end
// of its streams), and a handler must not close them itself. argv[0] is
// the launch path, then the arguments; argc counts them all (no null entry
// ends the array).
//
// The program registers no handler, so no file is a valid executable; the
// registration is there for tests.
#pragma once

struct NativeExtensionTaskHandler {
    int (*accepts)(const NativeExtensionTaskHandler* handler, const char* launchPath);
    int (*run)(const NativeExtensionTaskHandler* handler, const char* workingDirectory,
               const int descriptors[3], int argc, const char* const* argv);
};

// The first registered handler (searched from the most recent) that
// accepts the path, or null.
const NativeExtensionTaskHandler* findTaskHandler(const char* launchPath);
bool findTaskHandlerForFile(const char* canonicalPath);

// Tests only: a handler stays registered until it is removed.
void registerTaskHandler(const NativeExtensionTaskHandler* handler);
void unregisterTaskHandler(const NativeExtensionTaskHandler* handler);
