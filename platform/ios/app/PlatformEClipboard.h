// PlatformEClipboard: the legacy clipboard of this platform, which is always
// empty: legacy content can neither put text on it nor take any from it.
#pragma once

class PlatformEClipboard {
public:
    void open() {}
    void close() {}
    void setText(const char*) {}
    // No text: null.
    const char* getText() const { return nullptr; }
    const char* getFormattedText() const { return nullptr; }
    bool isTextAvailable() const { return false; }
};
