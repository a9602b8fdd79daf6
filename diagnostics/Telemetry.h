// Telemetry: the timed spans the player reports to a connected profiler,
// by metric name (".rend.paintbits" and the like). Off unless turned on;
// while off nothing is timed or kept. The spans written are kept in order
// for whoever reads them (the profiler's connection, tests).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

class Telemetry {
public:
    struct Span {
        const char* name;  // a metric name of static storage
        uint64_t startMicroseconds;
        uint64_t endMicroseconds;
    };

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // Writes a finished span when telemetry is active.
    void writeSpan(const char* name, uint64_t startMicroseconds, uint64_t endMicroseconds);
    // The spans written so far, oldest first.
    std::vector<Span> spans() const;

private:
    bool m_active = false;
    mutable std::mutex m_lock;
    std::vector<Span> m_spans;
};

// A span over a scope: started at construction when telemetry is active,
// ended and written by the destructor. Null telemetry times nothing.
class TelemetrySpan {
public:
    TelemetrySpan(Telemetry* telemetry, const char* name);
    ~TelemetrySpan();
    TelemetrySpan(const TelemetrySpan&) = delete;
    TelemetrySpan& operator=(const TelemetrySpan&) = delete;

private:
    Telemetry* m_telemetry;
    const char* m_name;
    uint64_t m_start = 0;
};
