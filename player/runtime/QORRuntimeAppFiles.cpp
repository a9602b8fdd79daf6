// What the runtime host answers about "app:" content and files, and the
// script objects it makes: the SWF version of an "app:" file and whether it
// may be loaded, zarvo.filesystem File objects and the InvokeEvent of a
// launch.
#include <cstdint>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/runtime/QORRuntime.h"
#include "player/runtime/RuntimeFiles.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/util/ZarvoFileString.h"
#include "storage/PlatformFile.h"
#include "storage/files/ios/PosixFileManager.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

// The API levels of SWF versions: index 0 for versions below 10, then one
// entry for each of the versions 10 to 22. Later versions get level 35.
constexpr int32_t kApiLevelOfSwfIndex[14] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
constexpr int32_t kApiLevelAfterTable = 35;

int32_t apiLevelOfSwfVersion(int32_t version) {
    const int32_t index = version < 10 ? 0 : version - 9;
    return index > 13 ? kApiLevelAfterTable : kApiLevelOfSwfIndex[index];
}

// A SWF starts with "FWS", "CWS" or "ZWS" and its version byte.
bool isSwfSignature(const uint8_t* header) {
    return (header[0] == 'F' || header[0] == 'C' || header[0] == 'Z') && header[1] == 'W' && header[2] == 'S';
}

}  // namespace

Nerith::ScriptInstance* QORRuntime::newFile(Nerith::String* path) {
    return runtimefiles::newFile(m_toplevel, path);
}

Nerith::ScriptInstance* QORRuntime::newInvokeEvent(Nerith::String* type, bool bubbles, bool cancelable,
                                                   Nerith::ScriptInstance* currentDirectory,
                                                   Nerith::ScriptInstance* arguments,
                                                   Nerith::String* reason) {
    Nerith::ClassClosure* eventClass = m_toplevel->playerClass(Abc::InvokeEvent::kClassId);
    Nerith::TaggedValue argv[] = {
        eventClass->toValue(),
        Nerith::stringValue(type),
        bubbles ? Nerith::kTrueValue : Nerith::kFalseValue,
        cancelable ? Nerith::kTrueValue : Nerith::kFalseValue,
        currentDirectory != nullptr ? currentDirectory->toValue() : Nerith::kNullObjectValue,
        arguments != nullptr ? arguments->toValue() : Nerith::kNullObjectValue,
        reason != nullptr ? Nerith::stringValue(reason) : Nerith::kNullStringValue,
    };
    return Nerith::scriptObjectOf(eventClass->construct(6, argv));
}

PlatformFile* QORRuntime::openAppFile(Nerith::String* url) {
    if (url == nullptr || url->length() < 4 || !url->matchesLatin1("app:", 4, 0))
        return nullptr;
    Nerith::String* path = Nerith::tryCatch(
        m_avmCore, Nerith::TryFrame::kCatchAll,
        [&] { return runtimefiles::nativePathOf(m_toplevel, runtimefiles::newFileOfUrl(m_toplevel, url)); },
        [](Nerith::Exception*) -> Nerith::String* { return nullptr; });
    if (path == nullptr)
        return nullptr;
    ZarvoFileString filePath;
    filePath.setFromVmString(path);
    PosixFileManager files("");
    return files.openForRead(filePath);
}

int QORRuntime::readAppSwfVersion(Nerith::String* url, int32_t* version) {
    PlatformFile* file = openAppFile(url);
    if (file == nullptr)
        return 0;
    uint8_t header[4] = {};
    int32_t count = 0;
    const int read = file->read(header, 4, &count);
    file->close();
    if (read != 1 || count != 4 || !isSwfSignature(header))
        return 0;
    *version = header[3];
    return *version != 0 ? 1 : 0;
}

int QORRuntime::checkAppSwfVersion(Nerith::String* url, int32_t* apiLevel) {
    int32_t version = 0;
    if (readAppSwfVersion(url, &version) != 1)
        version = m_maxSwfVersion;
    if (version > m_maxSwfVersion) {
        if (!m_allowNewerSwf)
            return 0;
        version = m_maxSwfVersion;
    }
    const int32_t level = apiLevelOfSwfVersion(version);
    if (level < *apiLevel)
        *apiLevel = level;
    if (*apiLevel < m_player->minApiVersion())
        m_player->setMinApiVersion(*apiLevel);
    return 1;
}
