#include "platform/ioskit/AlertView.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "platform/ioskit/Application.h"
#include "platform/ioskit/MainThreadQueue.h"

namespace ioskit {

namespace {

std::vector<AlertView*>& shownAlerts() {
    static std::vector<AlertView*> alerts;
    return alerts;
}

AlertAnswerer& installedAnswerer() {
    static AlertAnswerer answerer;
    return answerer;
}

}  // namespace

void setAlertAnswerer(AlertAnswerer answerer) {
    installedAnswerer() = std::move(answerer);
}

std::vector<AlertView*> AlertView::visibleAlerts() {
    return shownAlerts();
}

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate, std::string cancelButton,
                     std::vector<std::string> otherButtons)
    : m_title(std::move(title)),
      m_message(std::move(message)),
      m_delegate(delegate),
      m_alive(std::make_shared<bool>(true)) {
    m_buttons.push_back(std::move(cancelButton));
    for (std::string& button : otherButtons)
        m_buttons.push_back(std::move(button));
}

AlertView::~AlertView() {
    dismiss(0);
}

void AlertView::show() {
    if (m_visible)
        return;
    m_visible = true;
    shownAlerts().push_back(this);
    std::string buttons;
    for (const std::string& button : m_buttons)
        buttons += (buttons.empty() ? "" : " | ") + button;
    showAlert(m_title, m_message, {std::string_view(buttons)});
    const int32_t answer = installedAnswerer() ? installedAnswerer()(*this) : 0;
    if (answer == kLeaveAlertShown)
        return;
    // The tap comes on a later turn, as a user's would.
    std::weak_ptr<bool> alive = m_alive;
    mainThreadQueue().post([this, alive, answer] {
        if (!alive.expired())
            clickButton(answer);
    });
}

void AlertView::dismiss(int32_t) {
    if (!m_visible)
        return;
    m_visible = false;
    auto& alerts = shownAlerts();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), this), alerts.end());
}

void AlertView::clickButton(int32_t buttonIndex) {
    if (!m_visible || buttonIndex < 0 || size_t(buttonIndex) >= m_buttons.size())
        return;
    dismiss(buttonIndex);
    if (m_delegate != nullptr)
        m_delegate->alertViewClickedButton(*this, buttonIndex);
}

}  // namespace ioskit
