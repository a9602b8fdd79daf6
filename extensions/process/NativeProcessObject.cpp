#include "extensions/process/NativeProcessObject.h"

#include <limits>

#include "PlayerLibraryConstants.h"
#include "extensions/process/PipeObjects.h"
#include "memory/GCBase.h"
#include "platform/ios/system/OSXProcess.h"
#include "platform/ios/system/TaskHandler.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "storage/files/FileObject.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
constexpr int32_t kErrorProcessRunning = 3213;
constexpr int32_t kErrorInvalidExecutable = 3214;
constexpr int32_t kErrorInvalidWorkingDirectory = 3215;
constexpr int32_t kErrorStandardInputWrite = 3218;
constexpr int32_t kErrorProcessNotStarted = 3219;

std::string utf8ForProcess(Nerith::String* text) {
    if (text == nullptr)
        return std::string();
    Nerith::UTF8Text utf8(text);
    return std::string(utf8.c_str(), size_t(utf8.length()));
}

bool isDirectoryFile(Nerith::ScriptInstance* file) {
    auto* object = static_cast<FileObject*>(file);
    return object->get_exists() && object->get_isDirectory();
}

}  // namespace

bool isValidExecutableFile(Nerith::ScriptInstance* file) {
    if (file == nullptr)
        return false;
    auto* canonical = static_cast<FileObject*>(static_cast<FileObject*>(file)->clone());
    canonical->canonicalize();
    return findTaskHandlerForFile(utf8ForProcess(canonical->get_nativePath()).c_str());
}

// ---- NativeProcess ----

NativeProcessClass::NativeProcessClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<NativeProcessObject>) {}

Nerith::ClassClosure* NativeProcessClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<NativeProcessClass>(classTable);
}

NativeProcessObject::NativeProcessObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {}

NativeProcessObject::~NativeProcessObject() {
    // A runner keeps its process object alive until its loop has ended, so
    // a process still held here never started (its buffers were detached
    // then); the pipes' buffers may already be gone in this sweep, so
    // nothing touches them.
    m_process.reset();
    if (ProcessInputQueue* queue = m_inputQueue) {
        m_inputQueue = nullptr;
        queue->forgetOwner();
        queue->closeQueue();
    }
}

bool NativeProcessObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_stdout.value());
        gc->markReachable(m_stderr.value());
        gc->markReachable(m_stdin.value());
    }
    return more;
}

void NativeProcessObject::start(Nerith::ScriptInstance* info) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (m_running)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorProcessRunning);
    if (info == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullObjectReference);
    auto* startup = static_cast<NativeProcessStartupInfoObject*>(info);
    Nerith::ScriptInstance* executable = startup->get_executable();
    if (!isValidExecutableFile(executable))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorInvalidExecutable);
    std::string workingDirectory;
    if (Nerith::ScriptInstance* folder = startup->get_workingDirectory()) {
        if (!isDirectoryFile(folder))
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                              kErrorInvalidWorkingDirectory);
        workingDirectory = utf8ForProcess(static_cast<FileObject*>(folder)->get_nativePath());
    }
    internalStart(utf8ForProcess(static_cast<FileObject*>(executable)->get_nativePath()),
                  startup->get_arguments(), workingDirectory);
}

void NativeProcessObject::internalStart(const std::string& executable, Nerith::ScriptInstance* args,
                                        const std::string& workingDirectory) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    std::vector<std::string> arguments;
    if (args != nullptr) {
        auto* elements = static_cast<Nerith::ObjectVectorObject*>(args);
        for (uint32_t i = 0; i < elements->getLength(); i++) {
            const Nerith::TaggedValue element = elements->valueAt(i);
            if (!Nerith::isStringValue(element) || Nerith::stringOf(element) == nullptr)
                toplevel->throwNullParameterError("arg");
            arguments.push_back(utf8ForProcess(Nerith::stringOf(element)));
        }
    }
    m_process = std::make_shared<CTTaskProcess>();
    InboundPipeObject* output = inboundPipe(m_stdout);
    InboundPipeObject* error = inboundPipe(m_stderr);
    error->buffer().reset();
    output->buffer().reset();
    m_process->standardOutput().setBuffer(&output->buffer());
    m_process->standardError().setBuffer(&error->buffer());
    m_running = m_process->start(executable, arguments, workingDirectory);
    if (!m_running) {
        m_process->standardOutput().setBuffer(nullptr);
        m_process->standardError().setBuffer(nullptr);
        const std::string& path = m_process->path();
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorProcessNotStarted,
                                          {core()->newStringUTF8(path.c_str(), int32_t(path.size()))});
    }
    output->setProcess(m_process);
    error->setProcess(m_process);
    m_runner = new NativeProcessRunner(playerCore()->player()->messageQueue(), TXgc::GCBase::gcOf(this), this,
                                       m_process);
    m_runnerId = m_runner->id();
    m_runner->start();
}

InboundPipeObject* NativeProcessObject::inboundPipe(TXgc::RCMember<InboundPipeObject>& pipe) {
    if (pipe == nullptr) {
        Nerith::ClassClosure* pipeClass = PlayerToplevel::of(this)->playerClass(Abc::InboundPipe::kClassId);
        Nerith::TaggedValue argv[] = {pipeClass->toValue()};
        pipe = static_cast<InboundPipeObject*>(Nerith::scriptObjectOf(pipeClass->construct(0, argv)));
        pipe->setProcess(m_process);
    }
    return pipe.value();
}

Nerith::ScriptInstance* NativeProcessObject::get_standardOutput() {
    return inboundPipe(m_stdout);
}

Nerith::ScriptInstance* NativeProcessObject::get_standardError() {
    return inboundPipe(m_stderr);
}

Nerith::ScriptInstance* NativeProcessObject::get_standardInput() {
    if (m_stdin == nullptr) {
        Nerith::ClassClosure* pipeClass = PlayerToplevel::of(this)->playerClass(Abc::OutboundPipe::kClassId);
        Nerith::TaggedValue argv[] = {pipeClass->toValue()};
        m_stdin = static_cast<OutboundPipeObject*>(Nerith::scriptObjectOf(pipeClass->construct(0, argv)));
        m_stdin->attach(this);
    }
    return m_stdin.value();
}

void NativeProcessObject::closeInput() {
    if (m_process == nullptr || m_process->standardInput().isClosed())
        return;
    m_process->standardInput().close();
    dispatchSimpleEvent(this, core()->internCString("standardInputClose"), false, false);
}

void NativeProcessObject::exit(bool force) {
    if (m_process != nullptr)
        m_process->exit(force);
}

Nerith::String* NativeProcessObject::escapeArgumentIfNeeded(Nerith::String* arg) {
    std::string escaped;
    for (char c : utf8ForProcess(arg)) {
        if (c == '"')
            escaped += '\\';
        escaped += c;
    }
    if (escaped.find(' ') != std::string::npos)
        escaped = '"' + escaped + '"';
    return core()->newStringUTF8(escaped.c_str(), int32_t(escaped.size()));
}

// ---- Standard input ----

void NativeProcessObject::writeToStdin(const uint8_t* bytes, uint32_t count) {
    if (m_process == nullptr || m_process->standardInput().isClosed()) {
        dispatchInputError();
        return;
    }
    if (m_inputQueue == nullptr) {
        m_inputQueue = new ProcessInputQueue(playerCore()->player()->messageQueue(), this);
        m_inputQueue->start();
    }
    m_inputQueue->add(new StdinWriteJob(TXgc::GCBase::gcOf(this), this, m_process, bytes, count));
}

void NativeProcessObject::inputWriteCompleted(bool written, uint32_t count) {
    if (written)
        dispatchProgressEvent(this, core()->internCString("standardInputProgress"), false, false, count, 0);
    else
        dispatchInputError();
}

void NativeProcessObject::dispatchInputError() {
    dispatchIOErrorEvent(this, core()->internCString("standardInputIoError"), false, false,
                         kErrorStandardInputWrite, nullptr);
}

// ---- What the runner reports ----

void NativeProcessObject::runnerReported(NativeProcessRunner* runner, NativeProcessRunner::Report report,
                                         NativeProcessRunner::Pipe pipe) {
    const bool output = pipe == NativeProcessRunner::Pipe::kOutput;
    switch (report) {
        case NativeProcessRunner::Report::kData:
            pipeData(output ? m_stdout.value() : m_stderr.value(),
                     output ? "standardOutputData" : "standardErrorData");
            break;
        case NativeProcessRunner::Report::kClose:
            dispatchSimpleEvent(this,
                                core()->internCString(output ? "standardOutputClose" : "standardErrorClose"),
                                false, false);
            break;
        case NativeProcessRunner::Report::kError:
            dispatchEventOfClass(
                this, Abc::IOErrorEvent::kClassId,
                core()->internCString(output ? "standardOutputIoError" : "standardErrorIoError"), false,
                false, {Nerith::stringValue(core()->emptyString()), core()->intToValue(0)});
            break;
        case NativeProcessRunner::Report::kExit:
            handleExit(runner);
            break;
    }
}

void NativeProcessObject::pipeData(InboundPipeObject* pipe, const char* type) {
    if (pipe == nullptr)
        return;
    DataInputBuffer& buffer = pipe->buffer();
    const uint32_t buffered = buffer.count();
    if (buffered == 0)
        return;
    Nerith::String* eventType = core()->internCString(type);
    if (hasEventListener(eventType))
        dispatchProgressEvent(this, eventType, false, false, buffered, 0);
    else
        buffer.reset();
}

void NativeProcessObject::handleExit(NativeProcessRunner* runner) {
    // The loop closed every pipe: this dispatches nothing.
    closeInput();
    runner->waitForThread();
    const double exitCode =
        runner->exited() ? runner->exitStatus() : std::numeric_limits<double>::quiet_NaN();
    if (runner == m_runner)
        letGoOfProcess();
    dispatchEventOfClass(this, Abc::NativeProcessExitEvent::kClassId, core()->internCString("exit"), false,
                         false, {core()->doubleToValue(exitCode)});
    runner->finish();
}

void NativeProcessObject::inputQueueClosed(ProcessInputQueue* queue) {
    if (queue == m_inputQueue)
        m_inputQueue = nullptr;
}

void NativeProcessObject::runnerClosed(NativeProcessRunner* runner) {
    if (runner == m_runner)
        letGoOfProcess();
}

void NativeProcessObject::letGoOfProcess() {
    if (m_stdout != nullptr)
        m_stdout->setProcess(nullptr);
    if (m_stderr != nullptr)
        m_stderr->setProcess(nullptr);
    m_process.reset();
    m_runner = nullptr;
    m_runnerId = -1;
    m_running = false;
}

// ---- NativeProcessStartupInfo ----

NativeProcessStartupInfoClass::NativeProcessStartupInfoClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<NativeProcessStartupInfoObject>) {}

Nerith::ClassClosure* NativeProcessStartupInfoClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<NativeProcessStartupInfoClass>(classTable);
}

NativeProcessStartupInfoObject::NativeProcessStartupInfoObject(Nerith::DispatchTable* vtable,
                                                               Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

bool NativeProcessStartupInfoObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_executable.value());
        gc->markReachable(m_workingDirectory.value());
        gc->markReachable(m_arguments.value());
    }
    return more;
}

void NativeProcessStartupInfoObject::initArguments() {
    Nerith::Toplevel* toplevel = this->toplevel();
    m_arguments = Nerith::VectorClass::newVector(
        toplevel, toplevel->builtinClasses()->getClass(Nerith::kBuiltinClassString), 0);
}

void NativeProcessStartupInfoObject::set_executable(Nerith::ScriptInstance* value) {
    if (!isValidExecutableFile(value))
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                          kErrorInvalidExecutable);
    m_executable = value;
}

void NativeProcessStartupInfoObject::set_workingDirectory(Nerith::ScriptInstance* value) {
    if (value != nullptr && !isDirectoryFile(value))
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                          kErrorInvalidWorkingDirectory);
    m_workingDirectory = value;
}

}  // namespace PlayerScript
