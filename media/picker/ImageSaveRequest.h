// ImageSaveRequest: the completion target of one album save. It reports
// the album's answer, or a memory warning that came while the save was
// under way, to its operation, and keeps the operation's endpoint from
// being released for as long as it lives (the album holds it until it has
// called back).
#pragma once

#include <cstdint>
#include <memory>

#include "media/picker/MediaManager.h"

class ImageSaveRequest {
public:
    explicit ImageSaveRequest(std::shared_ptr<OperationLink> link);
    ~ImageSaveRequest();
    ImageSaveRequest(const ImageSaveRequest&) = delete;
    ImageSaveRequest& operator=(const ImageSaveRequest&) = delete;

    bool didReceiveMemoryWarning() const { return m_didReceiveMemoryWarning; }
    // The album's answer.
    void didFinishSaving(bool failed);

private:
    void onMemoryWarning();

    std::shared_ptr<OperationLink> m_link;
    uint64_t m_observer = 0;
    bool m_didReceiveMemoryWarning = false;
};
