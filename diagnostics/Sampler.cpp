#include "diagnostics/Sampler.h"

#include "platform/ioskit/Clock.h"

void Sampler::setActive(bool active) {
    m_active = active;
    if (active) {
        m_lastSample = ioskit::currentClock().monotonicMicroseconds();
    }
}

Sampler::PseudoName Sampler::pseudoMethodName(const char* name) {
    PseudoName found = 0;
    for (size_t i = 0; i < m_names.size() && !found; i++) {
        if (m_names[i] == name) {
            found = PseudoName(i + 1);
        }
    }
    if (!found) {
        m_names.emplace_back(name);
        found = PseudoName(m_names.size());
    }
    sampleIfDue();
    return found;
}

void Sampler::enter(PseudoName name) {
    m_stack.push_back(name);
}

void Sampler::exit() {
    if (!m_stack.empty()) {
        m_stack.pop_back();
    }
}

void Sampler::sampleIfDue() {
    if (!m_active) {
        return;
    }
    uint64_t now = ioskit::currentClock().monotonicMicroseconds();
    while (now - m_lastSample >= 1000) {
        m_lastSample += 1000;
        m_samples.push_back({m_lastSample, m_stack});
    }
}

SamplerPseudoFrame::SamplerPseudoFrame(Sampler* sampler, const char* name)
    : m_sampler(sampler && sampler->isActive() ? sampler : nullptr) {
    if (m_sampler) {
        m_sampler->enter(m_sampler->pseudoMethodName(name));
    }
}

SamplerPseudoFrame::~SamplerPseudoFrame() {
    if (m_sampler) {
        m_sampler->exit();
    }
}
