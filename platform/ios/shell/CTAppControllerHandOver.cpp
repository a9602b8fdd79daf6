// What the system hands the running application: memory warnings, URLs and
// local notifications.
#include <vector>

#include "memory/GCHeap.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/StartupInvoke.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ioskit/Application.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/PhotoLibrary.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/QORRuntime.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"

void CTAppController::applicationDidReceiveMemoryWarning() {
    ioskit::systemLog("Application received a memory warning from the system.");
    // Album saves under way give up on it.
    ioskit::NotificationCenter::defaultCenter().post(ioskit::kMemoryWarningNotification, nullptr);
    CTPlayer* player = m_runtime != nullptr ? m_runtime->player() : nullptr;
    if (player == nullptr)
        return;
    PlayerEntryGuard guard(player);
    guard.run([] { TXgc::GCHeap::instance()->reclaimMemory(-1); });
}

bool CTAppController::openURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                              const std::optional<std::string>& annotation) {
    if (!m_haveEnteredAvm) {
        CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
        descriptor.setUrlToOpen(url);
        descriptor.setSourceApp(sourceApplication);
        descriptor.setAnnotation(annotation);
        return true;
    }
    CTPlayer* player = m_runtime != nullptr ? m_runtime->player() : nullptr;
    if (player == nullptr)
        return true;
    PlayerEntryGuard guard(player);
    guard.run([&] {
        PlayerScript::PlayerAvmCore* core = m_runtime->avmCore();
        auto* application =
            core != nullptr ? static_cast<PlayerScript::NativeApplicationObject*>(core->getApplicationObject()) : nullptr;
        if (application == nullptr)
            return;
        const StartupInvoke invoke =
            handedUrlInvokeFor(url, sourceApplication, annotation, player->minApiVersion());
        std::vector<const char*> arguments;
        for (const std::optional<std::string>& argument : invoke.arguments)
            arguments.push_back(argument ? argument->c_str() : nullptr);
        application->dispatchInvokeEvent(arguments.data(), int32_t(arguments.size()),
                                         invoke.reason.empty() ? nullptr : invoke.reason.c_str());
    });
    return true;
}

void CTAppController::didReceiveLocalNotification(const ioskit::PropertyListValue& notification) {
    ioskit::PropertyListValue userInfo = ioskit::PropertyListValue::dictionary();
    userInfo.set("notification", notification);
    ioskit::NotificationCenter::defaultCenter().post(kDidReceiveLocalNotification, this, &userInfo);
}
