// The engine side of zarvo.desktop.NativeProcess and
// NativeProcessStartupInfo. A start makes a platform process (a task
// process served by a registered task handler; the program registers
// none) and a NativeProcessRunner whose reports become the process's
// events; standard-input writes go to a job queue of the process's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "extensions/process/NativeProcessRunner.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

class OSXProcess;

namespace PlayerScript {

class InboundPipeObject;
class OutboundPipeObject;

// Whether a task handler serves the File's canonical path.
bool isValidExecutableFile(Nerith::ScriptInstance* file);

class NativeProcessClass final : public Nerith::ClassClosure {
public:
    explicit NativeProcessClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    bool get_isSupported() { return true; }
    bool isValidExecutable(Nerith::ScriptInstance* file) { return isValidExecutableFile(file); }
};

class NativeProcessObject final : public EventDispatcherObject {
public:
    NativeProcessObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    // Closes the input queue. A started process keeps its object alive
    // through its runner until its loop has ended.
    ~NativeProcessObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    void start(Nerith::ScriptInstance* info);
    bool get_running() { return m_running; }
    Nerith::ScriptInstance* get_standardOutput();
    Nerith::ScriptInstance* get_standardError();
    Nerith::ScriptInstance* get_standardInput();
    void closeInput();
    void exit(bool force);
    Nerith::String* escapeArgumentIfNeeded(Nerith::String* arg);

    // ---- The start itself ----
    // TypeError 2007 "arg" for a null argument, Error 3219 when the
    // platform process does not start.
    void internalStart(const std::string& executable, Nerith::ScriptInstance* args,
                       const std::string& workingDirectory);

    // ---- What the pipes and the runner use ----
    // One write job, or at once the 3218 "standardInputIoError" when the
    // input is closed.
    void writeToStdin(const uint8_t* bytes, uint32_t count);
    void inputWriteCompleted(bool written, uint32_t count);
    void runnerReported(NativeProcessRunner* runner, NativeProcessRunner::Report report,
                        NativeProcessRunner::Pipe pipe);
    // The player's shutdown closed the runner: no exit event.
    void runnerClosed(NativeProcessRunner* runner);
    // The input queue was closed (and its manager will delete it).
    void inputQueueClosed(ProcessInputQueue* queue);

private:
    InboundPipeObject* inboundPipe(TXgc::RCMember<InboundPipeObject>& pipe);
    void pipeData(InboundPipeObject* pipe, const char* type);
    void handleExit(NativeProcessRunner* runner);
    void dispatchInputError();
    // Forgets the platform process and the runner: not running.
    void letGoOfProcess();

    std::shared_ptr<OSXProcess> m_process;
    NativeProcessRunner* m_runner = nullptr;
    int32_t m_runnerId = -1;
    bool m_running = false;
    TXgc::RCMember<InboundPipeObject> m_stdout;
    TXgc::RCMember<InboundPipeObject> m_stderr;
    TXgc::RCMember<OutboundPipeObject> m_stdin;
    // Made on the first write; the player's shutdown may close it first
    // (inputQueueClosed), else the destructor does.
    ProcessInputQueue* m_inputQueue = nullptr;
};

class NativeProcessStartupInfoClass final : public Nerith::ClassClosure {
public:
    explicit NativeProcessStartupInfoClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class NativeProcessStartupInfoObject final : public Nerith::ScriptInstance {
public:
    NativeProcessStartupInfoObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    Nerith::ScriptInstance* get_executable() { return m_executable.value(); }
    void set_executable(Nerith::ScriptInstance* value);
    Nerith::ScriptInstance* get_workingDirectory() { return m_workingDirectory.value(); }
    void set_workingDirectory(Nerith::ScriptInstance* value);
    Nerith::ScriptInstance* get_arguments() { return m_arguments.value(); }
    void set_arguments(Nerith::ScriptInstance* value) { m_arguments = value; }

    // The constructor's new empty vector.
    void initArguments();

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_executable;
    TXgc::RCMember<Nerith::ScriptInstance> m_workingDirectory;
    TXgc::RCMember<Nerith::ScriptInstance> m_arguments;
};

}  // namespace PlayerScript
