#include <cstring>

#include "player/view/View.h"
#include "player/view/ViewClient.h"

namespace coreplayer {

void View::setFullScreen(bool enter, bool interactive) {
    if (!enter && isFullScreenInteractive())
        m_leftInteractiveFullScreen = true;
    m_fullScreenInteractive = enter && interactive;
    m_client->setFullScreen(enter);
}

void View::fullScreenSourceChanged() {
    m_client->fullScreenSourceChanged();
}

int32_t View::aspectRatio() const {
    return m_client->getAspectRatio();
}

void View::setAspectRatio(const char* aspectRatio) {
    m_client->setAspectRatio(aspectRatio);
}

const char* View::getOrientation() const {
    return m_client->getOrientation();
}

void View::setOrientation(const char* orientation) {
    m_client->setOrientation(orientation);
}

const char* View::getDeviceOrientation() const {
    return m_client->getDeviceOrientation();
}

bool View::getAutoOrients() const {
    return m_client->getAutoOrients();
}

void View::setAutoOrients(bool on) {
    m_client->setAutoOrients(on);
}

const std::vector<const char*>& View::getSupportedOrientations() {
    if (!m_supportedOrientationsKnown) {
        m_supportedOrientations = m_client->getSupportedOrientations();
        m_supportedOrientationsKnown = true;
    }
    return m_supportedOrientations;
}

void ViewClient::setAspectRatio(const char* aspectRatio) {
    m_aspectRatio = aspectRatioCode(aspectRatio);
}

int32_t ViewClient::aspectRatioCode(const char* aspectRatio) {
    if (std::strcmp(aspectRatio, "portrait") == 0)
        return kAspectPortrait;
    if (std::strcmp(aspectRatio, "landscape") == 0)
        return kAspectLandscape;
    return kAspectAny;
}

}  // namespace coreplayer
