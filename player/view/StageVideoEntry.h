// A stage video as the view keeps it: one per video plane its display
// context offers under the stage. The entry holds where the video shows
// (its viewport, in stage pixels, or through the stage's transform), the
// zoom and pan of the part of its picture shown, its depth among the
// planes, the plane that shows it (none until a video is
// attached), and the hidden node that keeps its place in the display list.
#pragma once

#include <cstdint>
#include <string>

#include "display/geometry/Rect.h"

class SObject;

namespace coreplayer {

// The script side of an entry, its StageVideo.
class StageVideoHolder {
public:
    // The view lets the entry go: when it rebuilds its list `tellScript`
    // is set (script hears the video is unavailable); when the view itself
    // goes, nothing more may run.
    virtual void entryReleased(bool tellScript) = 0;
    // How the video is drawn now: "renderState" with the status, the
    // colour-space code and the codec's description (null: none).
    virtual void renderStateChanged(int32_t status, int32_t colorSpace, const std::string* description) = 0;
    // The view placed the entry (its screen rectangle is new): an engine
    // that renders the picture itself is given where and which part.
    virtual void updateEngineCrop() = 0;

protected:
    ~StageVideoHolder() = default;
};

struct StageVideoViewport {
    double xmin = 0;
    double ymin = 0;
    double xmax = 0;
    double ymax = 0;

    bool isEmpty() const { return !(xmax > xmin) || !(ymax > ymin); }
};

struct StageVideoEntry {
    static constexpr int32_t kNoPlane = -1;

    StageVideoViewport viewport;
    // The viewport is in stage coordinates and follows the stage's
    // transform; else it is in view pixels as it stands.
    bool followsStage = false;
    int32_t depth = 0;
    // The part of the picture shown: zoom (1..16) and pan (-1..1) per axis.
    double zoom[2] = {1, 1};
    double pan[2] = {0, 0};
    // The context's plane that shows the video, or kNoPlane.
    int32_t plane = kNoPlane;
    // The hidden node the video's frames are meant for (owned by the
    // display list; the view removes it when the entry goes).
    SObject* node = nullptr;
    // Where the view last placed the plane (view pixels) and its order
    // among the attached planes (0 the lowest).
    SRECT screenRect{0, 0, 0, 0};
    int32_t zOrder = 0;
    // The entry's StageVideo once script asked for the stage's list (null:
    // none yet, or it was collected).
    StageVideoHolder* holder = nullptr;
    // The codec that writes its frames into the plane; compared only (it
    // may be gone): another codec on the node takes the plane over.
    const void* planeWriter = nullptr;
    // A platform video view behind the stage shows the video's picture.
    bool platformViewReady = false;
};

}  // namespace coreplayer
