// Schemes whose URLs run code instead of naming data ("javascript:",
// "vbscript:", "data:", "fscommand:" and the like): a load must not follow
// them.
#pragma once

// After any "jar:" prefixes, the letters and digits of the scheme end in
// "script" and number more than five, or begin with "data" or "fscommand"
// (any ASCII case).
bool isScriptScheme(const char* url);
