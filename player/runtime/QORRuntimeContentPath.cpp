// The content path of the runtime's launch, kept for the runtime's life.
#include "player/runtime/Deleteable.h"
#include "player/runtime/QORRuntime.h"
#include "player/util/ZarvoFileString.h"

namespace {

class ContentPathHolder final : public runtime::Deleteable {
public:
    explicit ContentPathHolder(const char16_t* path) { this->path.setUTF16(path); }
    ~ContentPathHolder() override;

    ZarvoFileString path;
};

ContentPathHolder* g_contentPath = nullptr;

ContentPathHolder::~ContentPathHolder() {
    if (g_contentPath == this)
        g_contentPath = nullptr;
}

}  // namespace

void QORRuntime::setContentPath(const char16_t* path) {
    if (g_contentPath == nullptr && path != nullptr)
        g_contentPath = new ContentPathHolder(path);
}

const char* QORRuntime::contentPath() {
    return g_contentPath != nullptr ? g_contentPath->path.getUTF8() : nullptr;
}
