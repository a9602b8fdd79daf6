// FrameRateHistory: the times of a camera's recent frames, newest first,
// each with a value (1 for a frame that counts, an encoded size in bytes,
// 0 for a dropped frame). It keeps about one window of frames and gives
// the frame and value rates over them; acceptFrame decides whether a frame
// arriving now keeps the rate at or below a target.
//
// Times are milliseconds of the player's clock (getMillisecondsSinceStart);
// a last time of 0 means none.
#pragma once

#include <cstdint>
#include <deque>

class FrameRateHistory {
public:
    struct Rates {
        double framesPerSecond;
        double valuePerSecond;
    };

    void clear();
    // Records a frame now, then keeps the newest `window` entries (but at
    // least one with a value).
    void add(uint32_t value, double window);
    Rates rates() const;
    // True when a frame now keeps the rate at or below targetFps: it is
    // then recorded and `time` receives now.
    bool acceptFrame(double targetFps, uint32_t& time);

    size_t entryCount() const { return m_entries.size(); }
    uint32_t lastTime() const { return m_lastTime; }

private:
    struct Entry {
        uint32_t interval;
        uint32_t value;
    };
    void addAt(uint32_t now, uint32_t value, double window);

    uint32_t m_lastTime = 0;
    std::deque<Entry> m_entries;
};
