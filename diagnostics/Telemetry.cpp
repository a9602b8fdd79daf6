#include "diagnostics/Telemetry.h"

#include "platform/ioskit/Clock.h"

void Telemetry::writeSpan(const char* name, uint64_t startMicroseconds, uint64_t endMicroseconds) {
    if (!m_active) {
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_spans.push_back({name, startMicroseconds, endMicroseconds});
}

std::vector<Telemetry::Span> Telemetry::spans() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_spans;
}

TelemetrySpan::TelemetrySpan(Telemetry* telemetry, const char* name)
    : m_telemetry(telemetry && telemetry->isActive() ? telemetry : nullptr), m_name(name) {
    if (m_telemetry) {
        m_start = ioskit::currentClock().monotonicMicroseconds();
    }
}

TelemetrySpan::~TelemetrySpan() {
    if (m_telemetry) {
        m_telemetry->writeSpan(m_name, m_start, ioskit::currentClock().monotonicMicroseconds());
    }
}
