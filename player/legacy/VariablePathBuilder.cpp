#include "player/legacy/VariablePathBuilder.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

bool equalsAsciiIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view cut(std::string_view component) {
    return component.substr(0, VariablePathBuilder::kMaxComponentLength);
}

// The components of a name: never none (an empty name is one empty
// component).
std::vector<std::string_view> componentsOf(std::string_view name) {
    std::vector<std::string_view> components;
    size_t begin = 0;
    for (size_t i = 0; i <= name.size(); i++) {
        const bool end = i == name.size();
        // A ":" right before "/" stays in its component.
        const bool colon = !end && name[i] == ':' && (i + 1 == name.size() || name[i + 1] != '/');
        const bool separator = !end && (name[i] == '/' || colon);
        if (end || separator) {
            components.push_back(name.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return components;
}

}  // namespace

bool VariablePathBuilder::is(std::string_view component, std::string_view word) const {
    return m_caseSensitive ? component == word : equalsAsciiIgnoringCase(component, word);
}

int32_t VariablePathBuilder::levelNamed(std::string_view component) const {
    for (std::string_view prefix : {std::string_view("_level"), std::string_view("_zarvo")}) {
        if (component.size() <= prefix.size() || !is(component.substr(0, prefix.size()), prefix))
            continue;
        int64_t level = 0;
        for (char digit : component.substr(prefix.size())) {
            if (!std::isdigit(static_cast<unsigned char>(digit)) || level > INT32_MAX / 10)
                return -1;
            level = level * 10 + (digit - '0');
        }
        return level <= INT32_MAX ? int32_t(level) : -1;
    }
    return -1;
}

void VariablePathBuilder::startAt(std::string_view targetPath) {
    m_level = 0;
    m_clips.clear();
    std::vector<std::string_view> components = componentsOf(targetPath);
    size_t first = 0;
    if (!components.empty() && !components[0].empty()) {
        m_level = std::max(levelNamed(components[0]), 0);
        first = 1;
    }
    for (size_t i = first; i < components.size() && m_clips.size() + 1 < kMaxComponents; i++) {
        if (!components[i].empty())
            m_clips.emplace_back(cut(components[i]));
    }
}

void VariablePathBuilder::step(std::string_view component) {
    if (component.empty() || component == ".")
        return;
    if (component == ".." || is(component, "_parent")) {
        if (!m_clips.empty())
            m_clips.pop_back();
        return;
    }
    if (is(component, "_root")) {
        m_clips.clear();
        return;
    }
    const int32_t level = is(component, "_global") ? kGlobalLevel : levelNamed(component);
    if (level >= 0) {
        m_level = level;
        m_clips.clear();
        return;
    }
    // Room stays for the variable's name.
    if (m_clips.size() + 1 < kMaxComponents)
        m_clips.emplace_back(cut(component));
}

std::string VariablePathBuilder::follow(std::string_view name) {
    const std::vector<std::string_view> components = componentsOf(name);
    if (!name.empty() && name[0] == '/')
        m_clips.clear();
    for (size_t i = 0; i + 1 < components.size(); i++)
        step(components[i]);

    std::string key = "_level" + std::to_string(m_level);
    if (m_level == 0 && m_clips.empty())
        key += '/';
    for (const std::string& clip : m_clips) {
        key += '/';
        key += clip;
    }
    key += ':';
    key += cut(components.back());
    if (!m_caseSensitive)
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
    return key;
}
