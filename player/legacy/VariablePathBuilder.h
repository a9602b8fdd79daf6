// VariablePathBuilder: the key of a legacy variable worked out from text
// alone, for a name whose clip does not exist (yet). It takes the start
// clip's slash target path, walks the name's components the way the clip
// lookup would ("." and "..", "_root", "_parent", "_global", level names)
// and writes the key in the form the player gives variables of existing
// clips: the level and path in slash syntax ("_level0" before a leading
// "/"), ":" and the variable's name, in lower case where names ignore case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VariablePathBuilder {
public:
    // The most components a key holds (the clips' names and the variable's).
    static constexpr size_t kMaxComponents = 256;
    // Longer components are cut to this many characters.
    static constexpr size_t kMaxComponentLength = 127;
    // The level "_global" stands for: the hidden content of global objects.
    static constexpr int32_t kGlobalLevel = 15999;

    // caseSensitive: SWF 7 and later, where "_ROOT" is no "_root" and keys
    // keep their case.
    explicit VariablePathBuilder(bool caseSensitive) : m_caseSensitive(caseSensitive) {}

    // Starts at the clip of a slash target path: "/" or "/a/b" on level 0,
    // "_level3" or "_level3/a" on another level.
    void startAt(std::string_view targetPath);
    // The key of the name: "/" or ":" separate its components (a ":" right
    // before "/" belongs to the component), a leading "/" starts at the
    // level's root, and the last component is the variable. Components past
    // the limit are dropped; the variable's name is kept.
    std::string follow(std::string_view name);

private:
    // One clip component of the name: a step up, a jump to a root or
    // level, or a child's name.
    void step(std::string_view component);
    // The component is `word`, in the case rule of the content.
    bool is(std::string_view component, std::string_view word) const;
    // The level a "_level<n>" or "_zarvo<n>" component names, else -1.
    int32_t levelNamed(std::string_view component) const;

    bool m_caseSensitive;
    int32_t m_level = 0;
    std::vector<std::string> m_clips;
};
