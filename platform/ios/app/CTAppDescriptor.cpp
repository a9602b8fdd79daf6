#include "platform/ios/app/CTAppDescriptor.h"

#include <memory>

#include "platform/ios/app/DescriptorNamespaces.h"
#include "platform/ios/app/DeviceList.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/ScopedMutex.h"

namespace {

pthread_mutex_t g_descriptorsLock = PTHREAD_MUTEX_INITIALIZER;
std::unique_ptr<CTAppDescriptor> g_defaultDescriptor;
std::unique_ptr<CTAppDescriptor> g_activeDescriptor;

const ioskit::PropertyListValue* infoValue(std::string_view key) {
    return ioskit::Bundle::main().objectForInfoDictionaryKey(key);
}

const ioskit::PropertyListValue* infoString(std::string_view key) {
    const ioskit::PropertyListValue* value = infoValue(key);
    return value != nullptr && value->isString() ? value : nullptr;
}

}  // namespace

CTAppDescriptor& CTAppDescriptor::defaultDescriptor() {
    ioskit::ScopedMutex hold(&g_descriptorsLock);
    if (g_defaultDescriptor == nullptr)
        g_defaultDescriptor.reset(new CTAppDescriptor(nullptr));
    return *g_defaultDescriptor;
}

CTAppDescriptor& CTAppDescriptor::activeDescriptor() {
    CTAppDescriptor& defaults = defaultDescriptor();
    ioskit::ScopedMutex hold(&g_descriptorsLock);
    if (g_activeDescriptor == nullptr)
        g_activeDescriptor.reset(new CTAppDescriptor(&defaults));
    return *g_activeDescriptor;
}

void CTAppDescriptor::resetForTesting() {
    ioskit::ScopedMutex hold(&g_descriptorsLock);
    g_activeDescriptor.reset();
    g_defaultDescriptor.reset();
}

CTAppDescriptor::CTAppDescriptor(CTAppDescriptor* defaults) : m_defaults(defaults) {
    if (defaults != nullptr)
        return;
    ioskit::Bundle& bundle = ioskit::Bundle::main();
    m_initialWindowContent = bundle.folderName() + "/" + bundle.executableName() + ".swf";
    m_initialWindowTitle = "TestApp";
    m_version = "1.0";
    m_namespaceURI = descriptorNamespaceURI("2.7");
    m_appID = "com.korva.qor.TestApp";
    m_renderMode = "auto";
    m_softKeyboardBehavior = "pan";
    m_displayMode = "standard";
    m_incomingDebugPort = -1;
    m_autoOrients = 0;
    m_wantsLandscape = 0;
    m_wantsPortrait = 0;
    m_hasDefaultOrientation = 0;
    m_wantsFullScreen = 1;
    m_resolveURLAgainstRootSWF = 0;
    m_maxSWFMajorVersion = 23;
    m_wantsTextureUploadTracking = 0;
    m_isPadDevice = 0;
    m_debugMode = 0;
    m_enablePingback = 0;
    m_exitsOnSuspend = 0;
}

CTAppDescriptor::~CTAppDescriptor() {
    pthread_mutex_destroy(&m_launchLock);
}

const std::string* CTAppDescriptor::readString(StringField field, std::string_view key) {
    std::optional<std::string>& value = this->*field;
    if (!value.has_value()) {
        if (const ioskit::PropertyListValue* found = infoString(key))
            value = found->text();
        else if (m_defaults != nullptr)
            value = m_defaults->*field;
    }
    return value.has_value() ? &*value : nullptr;
}

const std::string& CTAppDescriptor::readStringWithDefault(StringField field, std::string_view key) {
    // The default descriptor holds a value for each of these fields.
    return *readString(field, key);
}

int32_t CTAppDescriptor::readNumber(NumberField field, std::string_view key, Reading reading) {
    int32_t& value = this->*field;
    if (value != kNotRead)
        return value;
    std::optional<int32_t> found;
    if (const ioskit::PropertyListValue* setting = infoValue(key)) {
        if (reading == Reading::Integer)
            found = setting->intValue();
        else if (const std::optional<bool> flag = setting->boolValue())
            found = *flag ? 1 : 0;
    }
    value = found.has_value() ? *found : m_defaults != nullptr ? m_defaults->*field : 0;
    return value;
}

const std::string* CTAppDescriptor::readOptionalString(StringField field, std::string_view key) {
    std::optional<std::string>& value = this->*field;
    if (!value.has_value()) {
        if (const ioskit::PropertyListValue* found = infoString(key))
            value = found->text();
    }
    return value.has_value() ? &*value : nullptr;
}

bool CTAppDescriptor::aspectRatioIs(NumberField field, std::string_view ratio) {
    int32_t& value = this->*field;
    if (value == kNotRead) {
        const ioskit::PropertyListValue* found = infoString("CTAspectRatio");
        value = found != nullptr && found->text() == ratio ? 1 : 0;
    }
    return value != 0;
}

const std::string& CTAppDescriptor::initialWindowContent() {
    return readStringWithDefault(&CTAppDescriptor::m_initialWindowContent, "CTInitialWindowContent");
}

const std::string& CTAppDescriptor::initialWindowTitle() {
    return readStringWithDefault(&CTAppDescriptor::m_initialWindowTitle, "CTInitialWindowTitle");
}

const std::string& CTAppDescriptor::version() {
    return readStringWithDefault(&CTAppDescriptor::m_version, "CFBundleShortVersionString");
}

const std::string& CTAppDescriptor::namespaceURI() {
    return readStringWithDefault(&CTAppDescriptor::m_namespaceURI, "CTNamespaceURI");
}

const std::string& CTAppDescriptor::appID() {
    return readStringWithDefault(&CTAppDescriptor::m_appID, "CFBundleIdentifier");
}

const std::string& CTAppDescriptor::renderMode() {
    if (m_renderMode.has_value())
        return *m_renderMode;
    std::string mode = readStringWithDefault(&CTAppDescriptor::m_renderMode, "renderMode");
    // Content that asks for the GPU runs on the CPU on the devices listed.
    if (mode != "cpu") {
        const std::string* devices = forceRenderModeCPUDevices();
        if (devices != nullptr && deviceListNamesMachine(*devices, ioskit::currentDevice().machine))
            mode = "cpu";
    }
    m_renderMode = std::move(mode);
    return *m_renderMode;
}

const std::string& CTAppDescriptor::softKeyboardBehavior() {
    return readStringWithDefault(&CTAppDescriptor::m_softKeyboardBehavior, "CTSoftKeyboardBehavior");
}

const std::string& CTAppDescriptor::displayMode() {
    return readStringWithDefault(&CTAppDescriptor::m_displayMode, "CTRequestedDisplayResolution");
}

int32_t CTAppDescriptor::incomingDebugPort() {
    return readNumber(&CTAppDescriptor::m_incomingDebugPort, "incomingDebugPort", Reading::Integer);
}

int32_t CTAppDescriptor::maxSWFMajorVersion() {
    return readNumber(&CTAppDescriptor::m_maxSWFMajorVersion, "CTMaxSWFMajorVersion", Reading::Integer);
}

bool CTAppDescriptor::autoOrients() {
    return readFlag(&CTAppDescriptor::m_autoOrients, "CTAutoOrients");
}

bool CTAppDescriptor::wantsFullScreen() {
    return readFlag(&CTAppDescriptor::m_wantsFullScreen, "UIStatusBarHidden");
}

bool CTAppDescriptor::resolveURLAgainstRootSWF() {
    return readFlag(&CTAppDescriptor::m_resolveURLAgainstRootSWF, "CTResolveURLAgainstRootSWF");
}

bool CTAppDescriptor::wantsTextureUploadTracking() {
    return readFlag(&CTAppDescriptor::m_wantsTextureUploadTracking, "CTTextureUploadTracking");
}

bool CTAppDescriptor::debugMode() {
    return readFlag(&CTAppDescriptor::m_debugMode, "DebugMode");
}

bool CTAppDescriptor::enablePingback() {
    return readFlag(&CTAppDescriptor::m_enablePingback, "EnablePingback");
}

bool CTAppDescriptor::exitsOnSuspend() {
    return readFlag(&CTAppDescriptor::m_exitsOnSuspend, "UIApplicationExitsOnSuspend");
}

const std::string* CTAppDescriptor::debugHost() {
    return readString(&CTAppDescriptor::m_debugHost, "DebugHost");
}

const std::string* CTAppDescriptor::forceRenderModeCPUDevices() {
    return readOptionalString(&CTAppDescriptor::m_forceRenderModeCPUDevices, "CTForceRenderModeCPUDevices");
}

const std::string* CTAppDescriptor::displayModeExcludedDevices() {
    return readOptionalString(&CTAppDescriptor::m_displayModeExcludedDevices,
                              "CTDisplayResolutionExcludedDevices");
}

const std::vector<std::string>* CTAppDescriptor::readStringList(StringListField field, std::string_view key) {
    std::optional<std::vector<std::string>>& list = this->*field;
    if (!list.has_value()) {
        const ioskit::PropertyListValue* found = infoValue(key);
        if (found != nullptr && found->isArray()) {
            std::vector<std::string> texts;
            for (const ioskit::PropertyListValue& item : found->items()) {
                if (item.isString())
                    texts.push_back(item.text());
            }
            list = std::move(texts);
        }
    }
    return list.has_value() ? &*list : nullptr;
}

const std::vector<std::string>* CTAppDescriptor::extensions() {
    return readStringList(&CTAppDescriptor::m_extensions, "Extensions");
}

const std::vector<std::string>* CTAppDescriptor::backgroundModes() {
    return readStringList(&CTAppDescriptor::m_backgroundModes, "UIBackgroundModes");
}

bool CTAppDescriptor::wantsLandscape() {
    return aspectRatioIs(&CTAppDescriptor::m_wantsLandscape, "landscape");
}

bool CTAppDescriptor::wantsPortrait() {
    return aspectRatioIs(&CTAppDescriptor::m_wantsPortrait, "portrait");
}

bool CTAppDescriptor::hasDefaultOrientation() {
    if (m_hasDefaultOrientation == kNotRead)
        m_hasDefaultOrientation = infoValue("UIInterfaceOrientation") != nullptr ? 1 : 0;
    return m_hasDefaultOrientation != 0;
}

bool CTAppDescriptor::isPadDevice() {
    if (m_isPadDevice == kNotRead)
        m_isPadDevice = ioskit::currentDevice().model == "iPad" ? 1 : 0;
    return m_isPadDevice != 0;
}

std::vector<std::string> CTAppDescriptor::args() const {
    ioskit::ScopedMutex hold(&m_launchLock);
    return m_args;
}

void CTAppDescriptor::setArgs(std::vector<std::string> args) {
    ioskit::ScopedMutex hold(&m_launchLock);
    m_args = std::move(args);
}

std::optional<std::string> CTAppDescriptor::urlToOpen() const {
    ioskit::ScopedMutex hold(&m_launchLock);
    return m_urlToOpen;
}

void CTAppDescriptor::setUrlToOpen(std::optional<std::string> url) {
    ioskit::ScopedMutex hold(&m_launchLock);
    m_urlToOpen = std::move(url);
}

std::optional<std::string> CTAppDescriptor::sourceApp() const {
    ioskit::ScopedMutex hold(&m_launchLock);
    return m_sourceApp;
}

void CTAppDescriptor::setSourceApp(std::optional<std::string> application) {
    ioskit::ScopedMutex hold(&m_launchLock);
    m_sourceApp = std::move(application);
}

std::optional<std::string> CTAppDescriptor::annotation() const {
    ioskit::ScopedMutex hold(&m_launchLock);
    return m_annotation;
}

void CTAppDescriptor::setAnnotation(std::optional<std::string> annotation) {
    ioskit::ScopedMutex hold(&m_launchLock);
    m_annotation = std::move(annotation);
}

std::optional<ioskit::PropertyListValue> CTAppDescriptor::notificationPayload() const {
    ioskit::ScopedMutex hold(&m_launchLock);
    return m_notificationPayload;
}

void CTAppDescriptor::setNotificationPayload(std::optional<ioskit::PropertyListValue> payload) {
    ioskit::ScopedMutex hold(&m_launchLock);
    m_notificationPayload = std::move(payload);
}
