#include "media/camera/CameraMode.h"

#include <algorithm>

FittedModeSize fitModeToAspect(const CameraMode& mode, const CameraMode& request) {
    const float requestAspect = float(request.width) / float(request.height);
    const float modeAspect = float(mode.width) / float(mode.height);
    int32_t width = mode.width;
    int32_t height = mode.height;
    if (modeAspect < requestAspect)
        height = int32_t(float(mode.width) / requestAspect + 0.5f);
    else if (modeAspect > requestAspect)
        width = int32_t(float(mode.height) * requestAspect + 0.5f);
    return {width, height, float(width) * float(height)};
}

float modeScore(const CameraMode& mode, const CameraMode& request, bool areaCriterion) {
    if (areaCriterion) {
        const int64_t requested = int64_t(request.width) * request.height;
        const float asked = requested > 0 ? float(requested) : 1.0f;
        const float a = fitModeToAspect(mode, request).area * 100.0f / asked;
        if (a >= 100.0f && a <= 133.0f)
            return a - 100.0f;
        if (a >= 75.0f && a < 100.0f)
            return a - 41.0f;
        if (a <= 74.0f)
            return 133.0f - a;
        return a - 75.0f;
    }
    const float c = float(mode.fps) * 100.0f / float(request.fps >= 2 ? request.fps : 1);
    return c < 100.0f ? 100.0f - c : 0.0f;
}

size_t chooseCameraMode(std::vector<CameraMode>& modes, const CameraMode& request) {
    for (CameraMode& mode : modes)
        mode.excluded = false;
    size_t choice = modes.size();
    for (int pass = 0; pass < 4; pass++) {
        const bool area = request.favorArea != ((pass & 1) != 0);
        size_t best = modes.size();
        float bestScore = 0;
        for (size_t i = 0; i < modes.size(); i++) {
            if (modes[i].excluded)
                continue;
            const float score = modeScore(modes[i], request, area);
            const bool better =
                best == modes.size() || score < bestScore ||
                (score == bestScore && int64_t(modes[i].width) * modes[i].height <
                                           int64_t(modes[best].width) * modes[best].height);
            if (better) {
                best = i;
                bestScore = score;
            }
        }
        choice = best;
        if (pass == 3 || best == modes.size())
            continue;
        // The first two passes keep every mode near enough the floor, so a
        // near-perfect size does not shut out a much better rate.
        float floor = bestScore;
        if (pass < 2)
            floor = std::max(floor, area ? 58.0f : 20.0f);
        for (CameraMode& mode : modes)
            if (!mode.excluded && double(modeScore(mode, request, area)) > double(floor) + 0.001)
                mode.excluded = true;
    }
    return choice == modes.size() ? 0 : choice;
}
