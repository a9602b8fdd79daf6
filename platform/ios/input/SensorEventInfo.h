// SensorEventInfo: the latest sample of a sensor: when it was taken
// (milliseconds) and the sensor's values in its own order (the
// accelerometer's x, y, z; a position's latitude, longitude, altitude,
// horizontal and vertical accuracy, speed and heading). A reset sets every
// number to NaN, which also marks the sample as never delivered.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

struct SensorEventInfo {
    static constexpr int32_t kMaxValues = 7;

    explicit SensorEventInfo(int32_t valueCount) : count(valueCount) { reset(); }

    void reset() {
        timestamp = std::numeric_limits<double>::quiet_NaN();
        values.fill(std::numeric_limits<double>::quiet_NaN());
    }
    void copyFrom(const SensorEventInfo& other) {
        timestamp = other.timestamp;
        values = other.values;
    }

    double timestamp;
    std::array<double, kMaxValues> values;
    int32_t count;
};
