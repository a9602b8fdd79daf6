// Sampler: the profiler's sampling of what the player is doing. Work that is
// not a script method names itself with a pseudo-method name ("[render]")
// on the sampler's call stack; while sampling is on, every millisecond
// that passes becomes one sample of that stack, taken when the work next
// lets the sampler look (sampleIfDue). Off unless turned on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Sampler {
public:
    // 0 names nothing; names are numbered from 1 in the order first asked.
    using PseudoName = uint32_t;

    struct Sample {
        uint64_t timeMicroseconds;
        std::vector<PseudoName> stack;  // outermost first
    };

    bool isActive() const { return m_active; }
    // Turning sampling on starts the first sample's millisecond.
    void setActive(bool active);

    // The interned pseudo-method name; takes a sample when one is due.
    PseudoName pseudoMethodName(const char* name);
    const std::string& nameOf(PseudoName name) const { return m_names[name - 1]; }

    // The call stack of pseudo entries.
    void enter(PseudoName name);
    void exit();

    // Records one sample of the current stack for every whole millisecond
    // since the last one.
    void sampleIfDue();
    const std::vector<Sample>& samples() const { return m_samples; }

private:
    bool m_active = false;
    uint64_t m_lastSample = 0;
    std::vector<std::string> m_names;
    std::vector<PseudoName> m_stack;
    std::vector<Sample> m_samples;
};

// A pseudo entry for the duration of a scope; nothing without a sampler.
class SamplerPseudoFrame {
public:
    SamplerPseudoFrame(Sampler* sampler, const char* name);
    ~SamplerPseudoFrame();
    SamplerPseudoFrame(const SamplerPseudoFrame&) = delete;
    SamplerPseudoFrame& operator=(const SamplerPseudoFrame&) = delete;

private:
    Sampler* m_sampler;
};
