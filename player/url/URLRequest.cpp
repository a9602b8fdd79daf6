#include "player/url/URLRequest.h"

#include <cstring>

#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContextTable.h"
#include "player/CorePlayer.h"
#include "player/url/LoadRequestRef.h"

namespace {

char* copyText(const char* text) {
    if (text == nullptr)
        return nullptr;
    const size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(TXgc::systemMalloc(size));
    memcpy(copy, text, size);
    return copy;
}

void replaceText(char*& field, const char* text) {
    TXgc::systemFree(field);
    field = copyText(text);
}

}  // namespace

URLRequest::URLRequest(CorePlayer* player) : GCRoot(player->gc()) {
    privileged = player->isPrivilegedContext(player->securityContexts().getApplicationContext(player->gc()));
}

URLRequest::~URLRequest() {
    TXgc::systemFree(url);
    TXgc::systemFree(target);
    TXgc::systemFree(postData);
    TXgc::systemFree(headers);
    delete loadRef;
}

void URLRequest::releaseLoadRef() {
    delete loadRef;
    loadRef = nullptr;
}

void URLRequest::setUrl(const char* text) {
    replaceText(url, text);
}

void URLRequest::setTarget(const char* text) {
    replaceText(target, text);
}

void URLRequest::setHeaders(const char* text) {
    replaceText(headers, text);
}

void URLRequest::setPostData(const uint8_t* bytes, int32_t length) {
    TXgc::systemFree(postData);
    postData = nullptr;
    postDataLength = 0;
    if (bytes == nullptr || length <= 0)
        return;
    postData = static_cast<uint8_t*>(TXgc::systemMalloc(size_t(length)));
    memcpy(postData, bytes, size_t(length));
    postDataLength = length;
}
