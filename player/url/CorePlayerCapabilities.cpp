// The capability record as content reads it: members of the legacy
// capabilities object, and the server string content may send to a server.
#include <string>

#include "content/ScriptPlayer.h"
#include "legacy/ScriptObject.h"
#include "platform/ios/app/PlatformCapabilities.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/url/PlayerCapabilities.h"

namespace {

const char* flagText(bool value) {
    return value ? "t" : "f";
}

// Commas and spaces as escapes, the other bytes as they are.
std::string escapeServerValue(const char* text) {
    std::string escaped;
    for (const char* p = text; *p != 0; p++) {
        if (*p == ',')
            escaped += "%2C";
        else if (*p == ' ')
            escaped += "%20";
        else
            escaped += *p;
    }
    return escaped;
}

void completeCapabilities(PlayerCapabilities& record, const CTGlobals& globals) {
    record.isDebugger = globals.debuggerEnabled;
    record.avHardwareDisable = globals.admin.avHardwareDisable;
    record.localFileReadDisable = globals.admin.localFileReadDisable;
    record.screenDPI = uint32_t(getScreenDPI());
}

}  // namespace

void CorePlayer::makeServerString(PlayerCapabilities& record, ZarvoString* out) {
    std::string platformPart;
    appendServerString(platformPart, m_rootPlayer != nullptr ? m_rootPlayer->getSwfVersion()
                                                             : ScriptPlayer::kUnknownSwfVersion);
    for (size_t space = platformPart.find(' '); space != std::string::npos;
         space = platformPart.find(' ', space))
        platformPart.replace(space, 1, "%20");
    completeCapabilities(record, *m_globals);
    std::string text;
    const std::pair<const char*, bool> flags[] = {
        {"A", record.hasAudio},
        {"SA", record.hasStreamingAudio},
        {"SV", record.hasStreamingVideo},
        {"EV", record.hasEmbeddedVideo},
        {"MP3", record.hasMP3},
        {"AE", record.hasAudioEncoder},
        {"VE", record.hasVideoEncoder},
        {"ACC", record.hasAccessibility},
        {"PR", record.hasPrinting},
        {"SP", record.hasScreenPlayback},
        {"SB", record.hasScreenBroadcast},
        {"DEB", record.isDebugger},
    };
    for (const auto& [name, value] : flags)
        text.append(text.empty() ? "" : "&").append(name).append("=").append(flagText(value));
    text += "&V=" + escapeServerValue(record.version) + platformPart;
    text += std::string("&PT=") + record.playerType;
    text += std::string("&AVD=") + flagText(record.avHardwareDisable);
    text += std::string("&LFD=") + flagText(record.localFileReadDisable);
    text += std::string("&WD=") + flagText(record.windowlessDisable);
    text += std::string("&TLS=") + flagText(record.hasTLS);
    text += std::string("&ML=") + record.maxLevelIDC;
    text += "&DP=" + std::to_string(record.screenDPI);
    out->assign(text.c_str());
}

void CorePlayer::fillCapabilitiesObject(PlayerCapabilities& record, ScriptObject* object) {
    makeServerString(record, &m_serverString);
    object->setStringMember("serverString", m_serverString.text());
    object->setStringMember("version", record.version);
    const std::pair<const char*, bool> media[] = {
        {"hasAudio", record.hasAudio},
        {"hasStreamingAudio", record.hasStreamingAudio},
        {"hasStreamingVideo", record.hasStreamingVideo},
        {"hasEmbeddedVideo", record.hasEmbeddedVideo},
        {"hasMP3", record.hasMP3},
        {"hasAudioEncoder", record.hasAudioEncoder},
        {"hasVideoEncoder", record.hasVideoEncoder},
        {"hasAccessibility", record.hasAccessibility},
        {"hasPrinting", record.hasPrinting},
        {"hasScreenPlayback", record.hasScreenPlayback},
        {"hasScreenBroadcast", record.hasScreenBroadcast},
        {"isDebugger", record.isDebugger},
    };
    for (const auto& [name, value] : media)
        object->setBoolMember(name, value);
    object->setStringMember("playerType", record.playerType);
    object->setBoolMember("avHardwareDisable", record.avHardwareDisable);
    object->setBoolMember("localFileReadDisable", record.localFileReadDisable);
    object->setBoolMember("windowlessDisable", record.windowlessDisable);
    object->setBoolMember("hasTLS", record.hasTLS);
    object->setStringMember("maxLevelIDC", record.maxLevelIDC);
    object->setBoolMember("isEmbeddedInPellarin", record.isEmbeddedInPellarin);
    object->setNumberMember("screenDPI", record.screenDPI);
}
