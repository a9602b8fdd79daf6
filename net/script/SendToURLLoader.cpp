#include "net/script/SendToURLLoader.h"

#include <string>
#include <vector>

#include "net/UrlAccessCheck.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/HttpHeaders.h"
#include "player/CorePlayer.h"

namespace PlayerScript {

bool SendToURLLoader::start() {
    if (isEndpointClosed())
        return false;
    if (m_headerRequester == nullptr)
        return ScriptRequestLoader::start();
    auto* check =
        new UrlAccessCheck(player(), m_headerRequester, requestUrl().c_str(), onHeaderVerdict, this);
    check->needsDataAccess = false;
    check->needsHeaderAccess = true;
    HttpHeaders(provider()->headerText().c_str(), HttpHeaders::kRequestText)
        .getHeaderNames(check->headerNames);
    m_headerRequester = nullptr;
    runAccessCheck(check);
    return true;
}

void SendToURLLoader::onHeaderVerdict(UrlAccessCheck& check, int32_t verdict) {
    auto* loader = static_cast<SendToURLLoader*>(loaderOfVerdict(check));
    if (loader == nullptr)
        return;
    if (verdict == 1)
        loader->ScriptRequestLoader::start();
    else
        loader->onError();
}

}  // namespace PlayerScript
