// Telemetry: the timed spans and the metric values the player reports to a
// connected profiler, by metric name (".rend.paintbits", ".swf.rate" and
// the like). Off unless turned on; while off nothing is timed or kept. What
// is written is kept in order for whoever reads it (the profiler's
// connection, tests).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class TelemetryValue;

class Telemetry {
public:
    struct Span {
        const char* name;  // a metric name of static storage
        uint64_t startMicroseconds;
        uint64_t endMicroseconds;
        // What the span is about (a URL, an endpoint id); empty for none.
        std::string value = {};
    };

    // A metric value: a marker carries none, a rectangle its four sides
    // (xmin, xmax, ymin, ymax) in `rect`, a pair its second value in
    // `second`, an object its AMF3 bytes in `object`.
    enum class MetricKind { kMarker, kInteger, kUnsigned, kText, kRect, kPair, kObject };
    struct Metric {
        const char* name;  // of static storage
        MetricKind kind;
        int64_t number;
        std::string text;
        int32_t rect[4];
        int64_t second = 0;
        std::vector<uint8_t> object = {};
    };
    static constexpr int kMetricCacheSlots = 64;

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // Whether the profiler asked for the "3D" category: the 3D calls then
    // each report a call record.
    bool is3DCaptureActive() const { return m_active && m_capture3D; }
    void set3DCapture(bool capture) { m_capture3D = capture; }

    // Writes a finished span when telemetry is active.
    void writeSpan(const char* name, uint64_t startMicroseconds, uint64_t endMicroseconds,
                   std::string value = {});
    // The spans written so far, oldest first.
    std::vector<Span> spans() const;

    // Each writes one metric when telemetry is active.
    void sendMarker(const char* name);
    void sendMetric(const char* name, int64_t value, MetricKind kind = MetricKind::kInteger);
    void sendStringMetric(const char* name, const char* text);
    // The value as an AMF3 object (TelemetryValue.h).
    void sendMetric(const char* name, const TelemetryValue& value);
    void sendRectMetric(const char* name, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
    // Writes the pair only when it differs from the last pair sent through
    // the same cache slot (0..63), so values polled every frame cost a
    // record only when they change.
    void sendCachedMetric(int slot, const char* name, int64_t value, int64_t second);
    // The metrics written so far, oldest first.
    std::vector<Metric> metrics() const;

private:
    bool m_active = false;
    bool m_capture3D = false;
    mutable std::mutex m_lock;
    std::vector<Span> m_spans;
    std::vector<Metric> m_metrics;
    struct CachedPair {
        bool sent = false;
        int64_t value = 0;
        int64_t second = 0;
    };
    CachedPair m_cache[kMetricCacheSlots];

    void writeMetric(Metric metric);
};

// A span over a scope: started at construction when telemetry is active,
// ended and written by the destructor. Null telemetry times nothing.
class TelemetrySpan {
public:
    TelemetrySpan(Telemetry* telemetry, const char* name);
    // A span with the value it is about, written with it.
    TelemetrySpan(Telemetry* telemetry, const char* name, std::string value);
    ~TelemetrySpan();
    TelemetrySpan(const TelemetrySpan&) = delete;
    TelemetrySpan& operator=(const TelemetrySpan&) = delete;

private:
    Telemetry* m_telemetry;
    const char* m_name;
    std::string m_value;
    uint64_t m_start = 0;
};
