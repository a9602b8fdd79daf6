// The core's switches: verbose output and its method selection, the
// console, and the limits of the caches.
#include <cstring>
#include <string>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "vm/core/AvmCore.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/PoolObject.h"
#include "vm/strings/StringText.h"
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
    const uint32_t number = uint32_t(method->pool()->firstMethodNumber() + method->methodId());
    std::string name;
    bool named = false;
    for (uint32_t i = 0; i < m_verboseSelectors.length(); i++) {
        const MethodSelector* selector = m_verboseSelectors.get(i);
        if (selector->kind() == MethodSelector::Kind::numberRange) {
            if (selector->selectsNumber(number))
                return true;
            continue;
        }
        if (!named) {
            name = UTF8Text(method->displayName()).c_str();
            named = true;
        }
        if (selector->selectsName(name))
            return true;
    }
    return false;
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
