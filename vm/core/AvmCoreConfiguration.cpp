// The core's switches: verbose output and its method selection, the
// console, and the limits of the caches.
#include <cstring>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "vm/core/AvmCore.h"
#include "vm/core/NotBuiltYet.h"

namespace Nerith {

VerboseOptionWords AvmCore::readVerboseOptions(const char* text) {
    const VerboseOptionWords words = parseVerboseOptions(text);
    if (words.memoryStatistics)
        m_gc->heap()->settings().gcStats = true;
    return words;
}

bool AvmCore::verboseFor(uint32_t mask, MethodInfo* method) {
    if ((m_config.verbose & mask) == 0)
        return false;
    if (method == nullptr || m_config.verboseOnlyRules == nullptr)
        return true;
    parseVerboseOnlyRules();
    // Rules that select nothing leave no method verbose.
    if (m_verboseSelectors.length() == 0)
        return false;
    notBuiltYet("selecting a method by verbose-only rules (method numbers and printed names)");
}

void AvmCore::parseVerboseOnlyRules() {
    if (m_verboseRulesParsed)
        return;
    m_verboseRulesParsed = true;
    const char* const rules = m_config.verboseOnlyRules;
    const size_t length = std::strlen(rules);
    // One rule between each pair of commas, its double quotes dropped.
    char* rule = new char[length + 1];
    size_t at = 0;
    while (at <= length) {
        size_t ruleLength = 0;
        for (; at < length && rules[at] != ','; at++) {
            if (rules[at] != '"')
                rule[ruleLength++] = rules[at];
        }
        at++;
        rule[ruleLength] = 0;
        MethodSelector* selector = MethodSelector::parse(rule, ruleLength);
        if (selector == nullptr) {
            m_console.writeCString("warning: not able to parse verbose only rule :");
            m_console.writeCString(rule);
            m_console.writeCString("\n");
            continue;
        }
        m_verboseSelectors.add(selector);
        m_console.writeCString("verbose only for ");
        selector->describe(m_console);
        m_console.writeCString("\n");
    }
    delete[] rule;
}

void AvmCore::setCacheSize(int32_t bindings, int32_t metadata, int32_t signatures) {
    if (m_config.verbose & kVerboseTraits) {
        m_console.writeCString("setCacheSize: bindings ");
        m_console.writeInt(bindings);
        m_console.writeCString(" metadata ");
        m_console.writeInt(metadata);
        m_console.writeCString("\n");
    }
    m_bindingsCache.setLimit(bindings);
    m_metadataCache.setLimit(metadata);
    m_signatureCache.setLimit(signatures);
}

void AvmCore::flushCaches() {
    m_bindingsCache.clear();
    m_metadataCache.clear();
    m_signatureCache.clear();
}

}  // namespace Nerith
