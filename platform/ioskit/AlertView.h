// AlertView: the system's alert box with buttons, as the stand-in shows it:
// logged (title, message, buttons) and answered by whoever answers alerts.
// With no answerer installed nobody is there to choose, which is a Cancel
// (button 0) on the next turn of the main queue; tests install an answerer
// that chooses a button or leaves the alert shown for later. The delegate
// hears the chosen button; a dismissal by code tells it nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ioskit {

class AlertView;

class AlertViewDelegate {
public:
    virtual void alertViewClickedButton(AlertView& alert, int32_t buttonIndex) = 0;

protected:
    ~AlertViewDelegate() = default;
};

class AlertView {
public:
    // Button 0 is the cancel button, the others follow in order.
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate, std::string cancelButton,
              std::vector<std::string> otherButtons);
    ~AlertView();
    AlertView(const AlertView&) = delete;
    AlertView& operator=(const AlertView&) = delete;

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    // Every button's title, the cancel button first.
    const std::vector<std::string>& buttons() const { return m_buttons; }
    bool isVisible() const { return m_visible; }

    // Logs the alert and asks for its answer.
    void show();
    // Gone without a word to the delegate.
    void dismiss(int32_t buttonIndex);
    // The user's tap on a button of the shown alert.
    void clickButton(int32_t buttonIndex);

    // The alerts shown now, oldest first.
    static std::vector<AlertView*> visibleAlerts();

private:
    std::string m_title;
    std::string m_message;
    AlertViewDelegate* m_delegate;
    std::vector<std::string> m_buttons;
    bool m_visible = false;
    std::shared_ptr<bool> m_alive;
};

// The answer to a shown alert: a button's index, or kLeaveAlertShown.
inline constexpr int32_t kLeaveAlertShown = -1;
using AlertAnswerer = std::function<int32_t(const AlertView& alert)>;
void setAlertAnswerer(AlertAnswerer answerer);

}  // namespace ioskit
