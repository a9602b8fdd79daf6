// JitterEstimator: how unevenly a live stream's audio packets arrive. Each
// arrival's offset is the local clock minus the packet's time stamp; within
// a window of packets the spread of that offset is the window's jitter, and
// the estimate is a weighted mean over the last fifteen finished windows,
// the newest weighing most. Milliseconds throughout. Used from one thread
// (the stream's output holds its lock around it).
#pragma once

#include <cstdint>

class JitterEstimator {
public:
    static constexpr int kWindows = 16;
    static constexpr int kWindowCapacity = 10000;
    static constexpr int kMinimum = 120;
    static constexpr int kMaximum = 3000;

    JitterEstimator() { reset(); }

    void reset();
    // An arrival stamped `timestamp`, counting `amount` towards the window's
    // capacity; the offset is measured against the local clock now.
    void addArrival(uint32_t timestamp, int amount);
    // The same against a given local time (ms since start).
    void addArrivalAt(double now, uint32_t timestamp, int amount);
    // Keeps the spread measured so far and restarts it with the next
    // arrival (after a pause or seek).
    void foldCurrentWindow();
    void clearCurrentWindow();
    int estimate() const;
    int maximum() const { return m_maximum; }

private:
    struct Window {
        double first;
        double latest;
        double carried;
    };
    static void empty(Window& window);
    static bool isEmpty(const Window& window);

    int m_index = 0;
    int m_count = 0;
    int m_capacity = kWindowCapacity;
    int m_minimum = kMinimum;
    int m_maximum = kMaximum;
    Window m_windows[kWindows] = {};
};
