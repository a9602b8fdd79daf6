#include "media/picker/ImageSaveRequest.h"

#include "media/picker/MediaErrorIds.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/PhotoLibrary.h"

ImageSaveRequest::ImageSaveRequest(std::shared_ptr<OperationLink> link) : m_link(std::move(link)) {
    m_observer = ioskit::NotificationCenter::defaultCenter().addObserver(
        ioskit::kMemoryWarningNotification, [this](const void*) { onMemoryWarning(); });
    if (m_link->operation != nullptr)
        m_link->operation->setHeld(true);
}

ImageSaveRequest::~ImageSaveRequest() {
    ioskit::NotificationCenter::defaultCenter().removeObserver(m_observer);
    if (m_link->operation != nullptr)
        m_link->operation->setHeld(false);
}

void ImageSaveRequest::onMemoryWarning() {
    m_didReceiveMemoryWarning = true;
    if (m_link->operation != nullptr)
        m_link->operation->postStatus(media_picker::kErrorNotEnoughMemory);
}

void ImageSaveRequest::didFinishSaving(bool failed) {
    if (m_link->operation != nullptr)
        m_link->operation->postStatus(failed ? media_picker::kErrorAlbumFailed : 0);
}
