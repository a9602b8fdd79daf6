// The web view controller's side of server certificates the system does not
// trust: the side connection that evaluates the server's trust again, the
// alert that asks the user, and the servers accepted until the next idle
// navigation.
#include <strings.h>

#include "extensions/webview/PlatformWebViewIOS.h"
#include "platform/ios/app/QOR_QORBundle.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/PropertyList.h"
#include "platform/ioskit/SystemVersion.h"

namespace {

constexpr int32_t kFirstCertificateError = -1204;
constexpr int32_t kLastCertificateError = -1201;

// The main bundle's translation of an English text (the text itself when
// the table has none).
std::string localized(const char* english) {
    QOR_QORBundle bundle(ioskit::Bundle::main().path());
    return bundle.localizedStringForKey(english, "", "com.korva.qor.localizable");
}

std::string applicationName() {
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
        const ioskit::PropertyListValue* name = ioskit::Bundle::main().objectForInfoDictionaryKey(key);
        if (name != nullptr && name->isString())
            return name->text();
    }
    return "";
}

// The format with each "%@" replaced by the next argument in turn.
std::string filled(const std::string& format, std::initializer_list<std::string> arguments) {
    std::string text;
    auto next = arguments.begin();
    for (size_t i = 0; i < format.size(); i++) {
        if (format.compare(i, 2, "%@") == 0 && next != arguments.end()) {
            text += *next++;
            i++;
        } else {
            text += format[i];
        }
    }
    return text;
}

}  // namespace

bool StageWebViewController::takeOverCertificateFailure(const ioskit::WebError& error) {
    if (strcasecmp(error.domain.c_str(), ioskit::kURLErrorDomain) != 0 || error.code < kFirstCertificateError ||
        error.code > kLastCertificateError || m_processingInvalidCertificate.load())
        return false;
    m_processingInvalidCertificate.store(true);
    m_originalCertificateErrorDescription = error.description;
    m_serverConnection.reset();
    m_serverConnection = std::make_unique<ioskit::URLConnection>(error.failingURL, this);
    return true;
}

bool StageWebViewController::canAuthenticateAgainstProtectionSpace(ioskit::URLConnection&,
                                                                   const ioskit::ProtectionSpace& space) {
    if (m_tearDown)
        return false;
    return strcasecmp(space.authenticationMethod.c_str(), ioskit::kAuthenticationMethodServerTrust) == 0 &&
           m_listOfTrustedServers.count(space.host) == 0;
}

void StageWebViewController::didReceiveAuthenticationChallenge(ioskit::URLConnection&,
                                                               const ioskit::AuthenticationChallenge& challenge) {
    if (m_tearDown)
        return;
    if (challenge.previousFailureCount != 0) {
        handleAuthenticationCancel();
        return;
    }
    m_serverAuthenticationChallenge = challenge;
    const int32_t result = challenge.serverTrust.result;
    if (result == ioskit::ServerTrustEvaluation::kProceed || result == ioskit::ServerTrustEvaluation::kUnspecified)
        handleAuthenticationContinue();
    else
        displayInvalidCertificateAlert();
}

void StageWebViewController::handleAuthenticationContinue() {
    if (m_tearDown || !m_serverAuthenticationChallenge.has_value() || m_serverConnection == nullptr)
        return;
    const ioskit::AuthenticationChallenge& challenge = *m_serverAuthenticationChallenge;
    m_serverConnection->useCredentialForTrust(challenge);
    const std::string& host = challenge.protectionSpace.host;
    m_listOfTrustedServers[host] = host;
    // The system keeps the credential for the web view's retry.
    if (!m_owner->disposed())
        m_owner->webView().trustServerKey(host, challenge.serverTrust.publicKeyPin);
}

// From 5.0 on the challenge stays unanswered: the side connection ends by
// itself, at its time-out.
void StageWebViewController::handleAuthenticationCancel() {
    if (ioskit::compareVersions(ioskit::currentDevice().systemVersion, "5.0") >= 0)
        return;
    if (m_serverConnection != nullptr && m_serverAuthenticationChallenge.has_value())
        m_serverConnection->cancelAuthenticationChallenge(*m_serverAuthenticationChallenge);
}

void StageWebViewController::displayInvalidCertificateAlert() {
    if (m_tearDown || !m_serverAuthenticationChallenge.has_value())
        return;
    const std::string& host = m_serverAuthenticationChallenge->protectionSpace.host;
    const std::string continueText = localized("Continue");
    const std::string message =
        filled(localized("%@ can't verify the identity of \"%@\". To access this content anyway, choose \"%@\" and "
                         "retry last action."),
               {applicationName(), host, continueText});
    m_invalidCertificateDialog = std::make_unique<ioskit::AlertView>(
        localized("Cannot Verify Server Identity"), message, this, localized("Cancel"),
        std::vector<std::string>{continueText});
    m_invalidCertificateDialog->show();
}

void StageWebViewController::alertViewClickedButton(ioskit::AlertView&, int32_t buttonIndex) {
    if (m_tearDown)
        return;
    if (buttonIndex == 0)
        handleAuthenticationCancel();
    else
        handleAuthenticationContinue();
    m_invalidCertificateDialog.reset();
}

void StageWebViewController::didReceiveResponse(ioskit::URLConnection& connection) {
    if (m_tearDown)
        return;
    connection.cancel();
    m_processingInvalidCertificate.store(false);
}

void StageWebViewController::didFailWithError(ioskit::URLConnection& connection, const ioskit::WebError&) {
    if (m_tearDown)
        return;
    connection.cancel();
    m_processingInvalidCertificate.store(false);
    m_owner->reportLoadError(m_originalCertificateErrorDescription);
}

void StageWebViewController::cancelInvalidCertificateDialog() {
    if (m_invalidCertificateDialog == nullptr)
        return;
    m_invalidCertificateDialog->dismiss(0);
    handleAuthenticationCancel();
    m_invalidCertificateDialog.reset();
}
