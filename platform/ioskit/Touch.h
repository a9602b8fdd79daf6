// A touch as the platform reports it to a view (the stand-in for the phone's
// touch objects): one per finger from its landing to its lifting, so its
// address is its identity. The source that makes touches (the window's
// input translation) moves them and changes their phase; the views read
// them inside their touch callbacks.
#pragma once

#include <cstdint>

namespace ioskit {

struct Point {
    float x = 0;
    float y = 0;
};

class Touch {
public:
    enum class Phase : uint8_t { kBegan, kMoved, kStationary, kEnded, kCancelled };

    Touch(Point location, double timestamp, int32_t tapCount)
        : m_location(location), m_timestamp(timestamp), m_tapCount(tapCount) {}

    Phase phase() const { return m_phase; }
    // The location in the view, in view points. Views here are never
    // transformed, so the location is the same in every view of the window.
    Point location() const { return m_location; }
    // Seconds on the monotonic clock of the latest change.
    double timestamp() const { return m_timestamp; }
    // Taps at this place in quick succession, this one included.
    int32_t tapCount() const { return m_tapCount; }

    // The source's side.
    void moveTo(Point location, double timestamp);
    void setPhase(Phase phase, double timestamp);

private:
    Point m_location;
    double m_timestamp;
    int32_t m_tapCount;
    Phase m_phase = Phase::kBegan;
};

}  // namespace ioskit
