#include "media/audio/JitterEstimator.h"

#include <algorithm>
#include <limits>

#include "platform/ios/system/PlatformClock.h"

namespace {

// Keeps the offsets of unsigned 32-bit time stamps positive.
constexpr double kOffsetBias = 4294967295.0;
// A window whose spread grows past this is taken for a clock jump.
constexpr double kLargestSpread = 2147483647.0;
// Weights of the fifteen finished windows, oldest first; and their sum.
constexpr int kWeights[JitterEstimator::kWindows - 1] = {1,  2,  3,  5,   8,   13,  21, 34,
                                                         55, 89, 144, 233, 377, 610, 987};
constexpr double kWeightSum = 2582.0;

}  // namespace

void JitterEstimator::empty(Window& window) {
    window.first = std::numeric_limits<double>::infinity();
    window.latest = 0;
    window.carried = 0;
}

bool JitterEstimator::isEmpty(const Window& window) {
    return window.first == std::numeric_limits<double>::infinity();
}

void JitterEstimator::reset() {
    m_index = 0;
    m_count = 0;
    for (Window& window : m_windows)
        empty(window);
    m_capacity = kWindowCapacity;
    m_minimum = kMinimum;
    m_maximum = kMaximum;
}

void JitterEstimator::addArrival(uint32_t timestamp, int amount) {
    addArrivalAt(double(getMillisecondsSinceStart()), timestamp, amount);
}

void JitterEstimator::addArrivalAt(double now, uint32_t timestamp, int amount) {
    const double offset = now - double(timestamp) + kOffsetBias;
    Window& window = m_windows[m_index];
    if (isEmpty(window)) {
        window.first = window.latest = offset;
    } else {
        window.latest = std::max(window.latest, offset);
        if (window.latest - window.first + window.carried > kLargestSpread) {
            m_count = 0;
            empty(window);
        }
    }
    m_count += amount;
    if (m_count > m_capacity) {
        m_index = (m_index + 1) % kWindows;
        m_count = 0;
        empty(m_windows[m_index]);
    }
}

void JitterEstimator::foldCurrentWindow() {
    Window& window = m_windows[m_index];
    if (isEmpty(window))
        return;
    window.carried += window.latest - window.first;
    window.latest = 0;
    window.first = std::numeric_limits<double>::infinity();
}

void JitterEstimator::clearCurrentWindow() {
    m_count = 0;
    empty(m_windows[m_index]);
}

int JitterEstimator::estimate() const {
    double sum = 0;
    for (int i = 1; i < kWindows; i++) {
        const Window& window = m_windows[(m_index + i) % kWindows];
        const double spread = isEmpty(window)
                                  ? double(m_minimum)
                                  : std::max(double(m_minimum), window.latest - window.first + window.carried);
        sum += spread * kWeights[i - 1];
    }
    return int(std::clamp(sum / kWeightSum, double(m_minimum), double(m_maximum)));
}
