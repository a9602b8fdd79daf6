// What the shared application does with the outside world here: it opens
// no URL and shows no alert box. Both are written to standard error, one
// line each, as the system log is, and nothing waits for an answer. No browser is ever started.
#pragma once

#include <initializer_list>
#include <string_view>

namespace ioskit {

// Logs the URL as opened; answers true (the request was taken).
bool openURL(std::string_view url);
// The system log: one line on standard error.
void systemLog(std::string_view text);
// Logs the alert with its title, message and buttons.
void showAlert(std::string_view title, std::string_view message,
               std::initializer_list<std::string_view> buttons);

}  // namespace ioskit
