// Variables and XML documents over the network (class 301): load, send,
// sendAndLoad and decode. A call becomes a URLRequest for the player's
// queue; one that carries script headers, or a multipart body that may
// hold an upload, first passes the stream security check.
#include <strings.h>

#include <string>
#include <vector>

#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyRequestSupport.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/SystemMalloc.h"
#include "net/url/HttpHeaders.h"
#include "net/url/RequestHeaderFilter.h"
#include "platform/ios/system/SystemTextEncoding.h"
#include "player/CorePlayer.h"
#include "player/url/MultipartBody.h"
#include "player/url/QueryVariables.h"
#include "player/url/URLRequest.h"

namespace {

enum LoadVarsMethod : intptr_t {
    kLoadVarsLoad = 0,
    kLoadVarsSend = 1,
    kLoadVarsSendAndLoad = 2,
    kLoadVarsDecode = 3
};

// A response loaded into the target object rather than a window.
constexpr uint32_t kObjectTargetFlags = 0xC0;
// Code page conversion applies to content of this version and later.
constexpr int kCodePageVersion = 6;

void decodeVariables(NativeCallInfo* call) {
    if (!hasArguments(call, 1)) {
        call->result.setBool(false);
        return;
    }
    ScriptObject* self = call->thisAtom.isObject() ? call->thisAtom.objectValue() : nullptr;
    if (self == nullptr)
        return;
    CorePlayer* player = call->player;
    const std::string text = eightBitText(player, call->argv[0]);
    decodeQueryVariables(self, text.c_str(), player->useCodePage(), contentVersion(call), false, false,
                         nullptr, false);
}

// This object's text as the request sends it.
std::string dataOf(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    std::string text = eightBitText(player, call->thisAtom);
    if (contentVersion(call) >= kCodePageVersion && player->useCodePage()) {
        char* converted = utf8ToSystemString(text.c_str(), false);
        text = converted != nullptr ? converted : "";
        TXgc::systemFree(converted);
    }
    return text;
}

// The "_customHeaders" array of alternating names and values; a trailing
// name without a value is ignored.
std::vector<RequestHeaderPair> customHeaders(CorePlayer* player, ScriptObject* self) {
    std::vector<RequestHeaderPair> pairs;
    ScriptAtom headers;
    if (player->getMemberByName(self, "_customHeaders", &headers, 0, nullptr) != 1 || !headers.isObject())
        return pairs;
    ScriptObject* array = headers.objectValue();
    const int32_t length = array->getArrayLength();
    for (int32_t index = 0; index + 1 < length; index += 2) {
        ScriptAtom name;
        ScriptAtom value;
        array->getElement(index, &name);
        array->getElement(index + 1, &value);
        pairs.push_back({eightBitText(player, name), eightBitText(player, value)});
    }
    return pairs;
}

// The header names a header text carries beyond its content type.
std::vector<std::string> headerNamesOf(const std::string& text) {
    std::vector<std::string> names;
    HttpHeaders(text.c_str(), HttpHeaders::kRequestText).getHeaderNames(names);
    return names;
}

// A refused send still answers the object that waited for the response.
void onSendCheckComplete(UrlAccessCheck& check, int32_t verdict) {
    URLRequest* request = URLRequestCheck::takeRequestOf(check);
    CorePlayer* player = check.player();
    if (verdict == 1) {
        player->addURLRequest(request);
        return;
    }
    if (ScriptObject* target = request->targetObject()) {
        const ScriptAtom argument = ScriptAtom::undefined();
        callScript(player, target, nullptr,
                   player->cStringToStringAtom("onData", player->getContentVersion()), &argument, 1);
    }
    delete request;
}

void sendRequest(NativeCallInfo* call, intptr_t method) {
    CorePlayer* player = call->player;
    call->result.setBool(false);
    if (!hasArguments(call, 1) ||
        (method == kLoadVarsSendAndLoad && (call->argc < 2 || !call->argv[1].isObject())))
        return;
    const std::string url = eightBitText(player, call->argv[0]);
    if (isAsFunctionUrl(url.c_str()))
        return;
    auto* request = new URLRequest(player);
    request->setUrl(url.c_str());
    request->flags = URLRequest::kPost;
    ScriptObject* self = call->thisAtom.isObject() ? call->thisAtom.objectValue() : nullptr;
    std::vector<std::string> headerNames;
    bool multipartNeedsCheck = false;
    if (method != kLoadVarsLoad) {
        if (call->argc >= 3 && strcasecmp(eightBitText(player, call->argv[2]).c_str(), "GET") == 0)
            request->flags = URLRequest::kGet;
        const std::string data = dataOf(call);
        if (request->flags == URLRequest::kPost) {
            if (self == nullptr) {
                delete request;
                return;
            }
            request->setPostData(reinterpret_cast<const uint8_t*>(data.data()), int32_t(data.size()));
            ScriptAtom typeValue;
            std::string contentType;
            const bool typed = player->getMemberByName(self, "contentType", &typeValue, 0, nullptr) == 1 &&
                               typeValue.isString();
            if (typed) {
                contentType = eightBitText(player, typeValue);
                multipartNeedsCheck =
                    (checkMultipartBody(contentType.c_str(), request->postData, request->postDataLength) &
                     1) != 0;
            }
            // Names or values that could end a header line (CR, LF) or
            // name a header only the runtime sends are dropped here.
            const RequestHeaderText headers =
                buildHttpHeaderText(typed ? &contentType : nullptr, customHeaders(player, self), false);
            request->setHeaders(headers.text.c_str());
            headerNames = headerNamesOf(headers.text);
        } else {
            request->setUrl((url + "?" + data).c_str());
        }
    }
    if (method == kLoadVarsSendAndLoad) {
        request->flags |= kObjectTargetFlags;
        request->setTargetObject(call->argv[1].objectValue());
    } else if (method == kLoadVarsSend) {
        const ScriptAtom window = call->argument(1);
        if (call->argc < 2 || window.isUndefined() || window.isNull())
            request->flags |= URLRequest::kClipTarget;
        else
            request->setTarget(eightBitText(player, window).c_str());
    } else {
        request->flags = kObjectTargetFlags;
        if (self != nullptr)
            request->setTargetObject(self);
    }
    if (ScriptObject* target = request->targetObject())
        resetLoadProgressMembers(player, target);
    request->context = player->currentSecurityContext();
    if (!headerNames.empty() || multipartNeedsCheck)
        URLRequestCheck::start(player, request, onSendCheckComplete, std::move(headerNames));
    else
        player->addURLRequest(request);
    call->result.setBool(true);
}

}  // namespace

namespace LoadVarsNatives {

void dispatch(NativeCallInfo* call) {
    switch (call->methodIndex) {
        case kLoadVarsLoad:
        case kLoadVarsSend:
        case kLoadVarsSendAndLoad:
            sendRequest(call, call->methodIndex);
            break;
        case kLoadVarsDecode:
            decodeVariables(call);
            break;
        default:
            break;
    }
}

}  // namespace LoadVarsNatives
