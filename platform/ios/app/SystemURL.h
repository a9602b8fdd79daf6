// Opening a URL in the system: the text that the system is handed, built
// the way the phone's URL classes build it, and the opening itself (logged
// here, never opened: no browser is started).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The URL to hand the system: leading tabs, line breaks and spaces dropped;
// "?" and the query appended unless the URL already ends with it. Content of
// an API version code above 14 keeps a URL that is already well formed;
// older content, or a URL with characters a URL may not hold, gets them
// percent-escaped. None for text that is not UTF-8.
std::optional<std::string> systemURLText(std::string_view url, std::string_view query,
                                         int32_t apiVersionCode);

// Opens (logs) the URL; false when no URL could be made.
bool openSystemURL(std::string_view url, std::string_view query, int32_t apiVersionCode);
