#include "extensions/webview/PlatformWebViewIOS.h"

#include <algorithm>

#include "display/DisplayList.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geometry/Matrix.h"
#include "vm/core/NotBuiltYet.h"

namespace {

[[noreturn]] void loadingNotBuilt() {
    Nerith::notBuiltYet("the web view's loading and navigation");
}

}  // namespace

void PlatformWebViewIOS::stop() {
    loadingNotBuilt();
}

void PlatformWebViewIOS::reload() {
    loadingNotBuilt();
}

Nerith::String* PlatformWebViewIOS::location() {
    loadingNotBuilt();
}

Nerith::String* PlatformWebViewIOS::title() {
    loadingNotBuilt();
}

bool PlatformWebViewIOS::isHistoryBackEnabled() {
    loadingNotBuilt();
}

void PlatformWebViewIOS::historyBack() {
    loadingNotBuilt();
}

bool PlatformWebViewIOS::isHistoryForwardEnabled() {
    loadingNotBuilt();
}

void PlatformWebViewIOS::historyForward() {
    loadingNotBuilt();
}

void PlatformWebViewIOS::loadURL(Nerith::String*) {
    loadingNotBuilt();
}

void PlatformWebViewIOS::loadString(Nerith::String*, Nerith::String*) {
    loadingNotBuilt();
}

void PlatformWebViewIOS::assignFocus(int32_t) {
    Nerith::notBuiltYet("the web view's keyboard focus");
}

// The model draws no page content: the view port shows opaque white.
bool PlatformWebViewIOS::drawViewPortToBitmapData(PlayerScript::BitmapDataObject* bitmap) {
    BitmapDataImpl* impl = bitmap != nullptr ? bitmap->impl() : nullptr;
    if (impl == nullptr || impl->pixels() == nullptr)
        return false;
    for (int32_t y = 0; y < impl->height(); y++)
        std::fill_n(impl->row(y), impl->width(), 0xFFFFFFFFu);
    impl->markChanged(impl->bounds(), true);
    return true;
}

void PlatformWebViewIOS::updateViewPort() {
    if (m_stage == nullptr) {
        m_frame = {0, 0, 0, 0};
        return;
    }
    // The display matrix maps twips to view pixels; scaled by 20 it maps
    // stage pixels.
    MATRIX matrix = m_stage->getDisplayMatrix();
    matrix.setA(matrix.getA() * 20);
    matrix.setB(matrix.getB() * 20);
    matrix.setC(matrix.getC() * 20);
    matrix.setD(matrix.getD() * 20);
    matrix.transformRect(viewPort(), m_frame);
}

void PlatformWebViewIOS::setStage(DisplayList* stage) {
    m_stage = stage;
    updateViewPort();
}

void PlatformWebViewIOS::removeFromStage(DisplayList*) {
    m_stage = nullptr;
    m_frame = {0, 0, 0, 0};
}
