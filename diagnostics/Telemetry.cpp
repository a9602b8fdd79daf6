#include "diagnostics/Telemetry.h"

#include <utility>

#include "diagnostics/TelemetryValue.h"
#include "platform/ioskit/Clock.h"

void Telemetry::writeSpan(const char* name, uint64_t startMicroseconds, uint64_t endMicroseconds,
                          std::string value) {
    if (!m_active) {
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_spans.push_back({name, startMicroseconds, endMicroseconds, std::move(value)});
}

std::vector<Telemetry::Span> Telemetry::spans() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_spans;
}

void Telemetry::writeMetric(Metric metric) {
    if (!m_active)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_metrics.push_back(std::move(metric));
}

void Telemetry::sendMarker(const char* name) {
    writeMetric({name, MetricKind::kMarker, 0, {}, {}});
}

void Telemetry::sendMetric(const char* name, int64_t value, MetricKind kind) {
    writeMetric({name, kind, value, {}, {}});
}

void Telemetry::sendStringMetric(const char* name, const char* text) {
    writeMetric({name, MetricKind::kText, 0, text != nullptr ? text : "", {}});
}

void Telemetry::sendMetric(const char* name, const TelemetryValue& value) {
    if (!m_active)
        return;
    Metric metric{name, MetricKind::kObject, 0, {}, {}};
    TelemetryAmf3Writer writer(metric.object);
    writer.writeObjectHead(value.traits());
    value.writeMembers(writer);
    writeMetric(std::move(metric));
}

void Telemetry::sendRectMetric(const char* name, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
    writeMetric({name, MetricKind::kRect, 0, {}, {xmin, xmax, ymin, ymax}});
}

void Telemetry::sendCachedMetric(int slot, const char* name, int64_t value, int64_t second) {
    if (!m_active || slot < 0 || slot >= kMetricCacheSlots)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    CachedPair& last = m_cache[slot];
    if (last.sent && last.value == value && last.second == second)
        return;
    last = {true, value, second};
    m_metrics.push_back({name, MetricKind::kPair, value, {}, {}, second});
}

std::vector<Telemetry::Metric> Telemetry::metrics() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_metrics;
}

TelemetrySpan::TelemetrySpan(Telemetry* telemetry, const char* name)
    : m_telemetry(telemetry && telemetry->isActive() ? telemetry : nullptr), m_name(name) {
    if (m_telemetry) {
        m_start = ioskit::currentClock().monotonicMicroseconds();
    }
}

TelemetrySpan::TelemetrySpan(Telemetry* telemetry, const char* name, std::string value)
    : TelemetrySpan(telemetry, name) {
    if (m_telemetry)
        m_value = std::move(value);
}

TelemetrySpan::~TelemetrySpan() {
    if (m_telemetry) {
        m_telemetry->writeSpan(m_name, m_start, ioskit::currentClock().monotonicMicroseconds(),
                               std::move(m_value));
    }
}
