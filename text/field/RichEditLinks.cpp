// Following the links of an HTML field: the link under a point, and what
// a click on it does (a script event or a URL request for a window).
#include <cstring>

#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"
#include "text/field/ELine.h"
#include "text/field/ImageTag.h"
#include "text/field/RichEdit.h"

namespace {

constexpr const char kEventScheme[] = "event:";

}  // namespace

ZarvoString RichEdit::linkAtPoint(int32_t x, int32_t y, ZarvoString* target, bool convertPoint) {
    if ((m_flags & kHtml) == 0)
        return ZarvoString();
    const SPOINT point = convertPoint ? layoutPointOf(x, y) : SPOINT{x, y};
    // An image under the point (inside the view) answers with the link
    // around it.
    const bool inView = point.x >= m_viewRect.xmin && point.x <= m_viewRect.xmax && point.y >= m_viewRect.ymin &&
                        point.y <= m_viewRect.ymax;
    if (ImageTag* image = inView ? imageAtPoint(point, false) : nullptr) {
        if (target != nullptr && image->target.length() > 0)
            target->assign(image->target.c_str());
        return ZarvoString(image->url.length() > 0 ? image->url.c_str() : nullptr);
    }
    const int32_t index = linkCharAtPoint(point.x, point.y);
    EChar c{};
    if (index < 0 || !charAt(index, &c))
        return ZarvoString();
    const ECharFormat* format = getCharFormat(c.format);
    if (target != nullptr && format->target()[0] != '\0')
        target->assign(format->target());
    return ZarvoString(format->url().c_str());
}

void RichEdit::openLink(const char* url, const char* target) {
    if (m_object == nullptr || url == nullptr)
        return;
    if (std::strncmp(url, kEventScheme, sizeof(kEventScheme) - 1) == 0) {
        raiseLink(url + sizeof(kEventScheme) - 1);
        return;
    }
    ScriptPlayer* movie = owningContent();
    if (movie == nullptr)
        movie = m_player->rootPlayer();
    auto* request = new URLRequest(m_player);
    request->setUrl(url);
    request->setTarget(target != nullptr && target[0] != '\0' ? target : "_self");
    request->context = movie != nullptr ? movie->securityContext() : nullptr;
    // The user clicked the link.
    request->userInitiated = true;
    m_player->addURLRequest(request);
}
