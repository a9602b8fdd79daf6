// libFuzzer target for the launch's descriptor start: each input is written
// as the bundle's application.xml and read the way the launch reads it
// (File, FileStream and ByteArray into text, the text into XML), then its
// root's namespace is looked up among the known descriptor namespaces. A
// script error is the expected end of a bad input; anything else (a crash,
// a sanitizer report, an abort, a hang) is a finding.
//
// Some 450 inputs a second: the descriptor is written to a file and read back
// through the script file classes into XML, a file opened and read for every
// input.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/shell/ApplicationDescriptorFile.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/QORRuntime.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/exec/TryFrame.h"

namespace {

std::string g_descriptorPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/descriptor-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    g_descriptorPath = std::string(folder) + "/application.xml";
    const std::u16string application(folder, folder + sizeof(folder) - 1);
    const std::u16string content = application + u"/Main.swf";
    QORRuntime::instance()->start(application.c_str(), content.c_str(), false, false, nullptr);
    // Torn down before the statics made during the start are destroyed,
    // as an embedder does at its end.
    std::atexit([] { QORRuntime::runExitCallback(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(g_descriptorPath.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    QORRuntime& runtime = *QORRuntime::instance();
    PlayerEntryGuard guard(runtime.player());
    guard.run([&] {
        Nerith::tryCatch(
            runtime.avmCore(), Nerith::TryFrame::kCatchAll,
            [&] {
                std::string text;
                Nerith::ScriptInstance* xml = appdescriptorfile::readDescriptorXML(runtime, g_descriptorPath, &text);
                return appdescriptorfile::descriptorNamespaceCode(runtime, xml);
            },
            [](Nerith::Exception*) { return 0; });
    });
    return 0;
}
