#include "net/url/ScriptScheme.h"

#include <strings.h>

#include <cctype>
#include <string>

bool isScriptScheme(const char* url) {
    if (url == nullptr)
        return false;
    while (strncasecmp(url, "jar:", 4) == 0)
        url += 4;
    std::string letters;
    const char* cursor = url;
    for (; *cursor != '\0' && *cursor != ':'; cursor++) {
        const unsigned char byte = static_cast<unsigned char>(*cursor);
        if (std::isalnum(byte))
            letters.push_back(static_cast<char>(std::tolower(byte)));
    }
    if (*cursor != ':')
        return false;
    const auto startsWith = [&](const char* prefix) { return letters.rfind(prefix, 0) == 0; };
    const bool endsInScript = letters.size() > 5 && letters.compare(letters.size() - 6, 6, "script") == 0;
    return endsInScript || startsWith("data") || startsWith("fscommand");
}
