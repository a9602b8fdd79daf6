// The global text functions (class 100): escape, unescape, parseInt,
// parseFloat, trace to the debugger and the escaping of XML text. Each needs
// one argument, read as 8-bit text.
#include <limits>
#include <string>

#include "diagnostics/PlayerDebugger.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/NumberParsing.h"
#include "legacy/natives/EscapeText.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/ParseIntegerText.h"
#include "legacy/natives/ValueNativeSupport.h"
#include "legacy/xml/XMLNodeImpl.h"
#include "memory/SystemMalloc.h"
#include "platform/ios/system/SystemTextEncoding.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"
#include "player/util/TextEncoding.h"


namespace {

enum GlobalTextMethod : intptr_t {
    kGlobalEscape = 0,
    kGlobalUnescape = 1,
    kGlobalParseInt = 2,
    kGlobalParseFloat = 3,
    kGlobalTrace = 4,
    kGlobalEscapeXML = 5,
};

// Content of SWF 6 and later exchanges escaped text in the system code page
// when System.useCodePage is set, else in UTF-8.
bool exchangesCodePageText(CorePlayer* player) {
    return player->getContentVersion() >= 6 && player->useCodePage();
}

void escapeGlobalText(NativeCallInfo* call, const char* text) {
    if (!exchangesCodePageText(call->player)) {
        setResultText(call, escapeText(text).c_str());
        return;
    }
    char* systemText = utf8ToSystemString(text, false);
    setResultText(call, escapeText(systemText).c_str());
    TXgc::systemFree(systemText);
}

void unescapeGlobalText(NativeCallInfo* call, const char* text) {
    CorePlayer* player = call->player;
    const bool codePage = exchangesCodePageText(player);
    const std::string bytes = unescapeText(text, player->getContentVersion() >= 6 && !codePage);
    if (!codePage) {
        setResultText(call, bytes.c_str());
        return;
    }
    // The system code page (Mac Roman) is a single-byte one: its bytes are
    // read as the Windows-1252-like page.
    char* utf8 = convertStringEncoding(bytes.c_str(), kEncodingWindowsLatin1, false);
    setResultText(call, utf8);
    TXgc::systemFree(utf8);
}

// The five characters XML text may not hold as they are, as entity
// references; the same record when it holds none.
double parseFloatText(const char* text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    parseDecimalNumber(text, &value, false);
    return value;
}

}  // namespace

void GlobalTextNatives::dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (call->argc < 1)
        return;
    if (call->methodIndex == kGlobalEscapeXML) {
        call->result.setStringRep(escapeXMLText(player, player->atomToStringRep(call->argv[0])));
        return;
    }
    char* text = argumentText(call, 0);
    if (text == nullptr)
        return;
    switch (call->methodIndex) {
        case kGlobalEscape:
            escapeGlobalText(call, text);
            break;
        case kGlobalUnescape:
            unescapeGlobalText(call, text);
            break;
        case kGlobalParseInt: {
            int32_t radix = 0;
            if (call->argc > 1)
                radix = player->atomToInt(call->argv[1]);
            call->result.setDouble(player, parseIntegerText(text, call->argc > 1 ? &radix : nullptr));
            break;
        }
        case kGlobalParseFloat:
            call->result.setDouble(player, parseFloatText(text));
            break;
        case kGlobalTrace:
            if (PlayerDebugger* debugger = player->debugger(); debugger != nullptr && debugger->isConnected())
                debugger->sendTrace(text);
            break;
        default:
            break;
    }
    TXgc::systemFree(text);
}
