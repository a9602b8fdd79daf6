#include "text/engine/UnicodeScript.h"

#include "text/engine/layout/UnicodeProperties.h"

// The character database's script codes; Common and Inherited (126) and
// unassigned code points answer kUnicodeScriptCommon.
uint8_t unicodeScript(uint32_t code) {
    uint32_t script = scriptCode(code);
    return script == 126 ? uint8_t(kUnicodeScriptCommon) : uint8_t(script);
}
