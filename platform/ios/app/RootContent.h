// Where the root content comes from and whether it may run: its URL in the
// bundle, and the check of its SWF version against the descriptor's
// maximum.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The script error that ends start-up when the root SWF is too new.
constexpr int32_t kRootSwfTooNewError = 3311;

// "app:/" and the descriptor's initial window content, a path inside the
// bundle. Content comes from the bundle only: none for a path that starts
// with "http", is absolute, or climbs with a ".." step.
std::optional<std::string> rootContentURL(std::string_view initialWindowContent);

// 0 when the root SWF may run, else kRootSwfTooNewError: its version is
// above the maximum and the runtime's override is off.
int32_t checkRootSwfVersion(int32_t swfVersion, int32_t maxSWFMajorVersion, bool allowNewerSwf);

// The alert shown the first time content carries script byte code instead
// of a compiled block (the block is skipped); later calls show nothing.
// Answers 1.
int showUncompiledScriptAlert();
