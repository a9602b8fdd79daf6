// FontEngineSupply: what the font engine context supplies to the sfnt
// engine: the allocator callbacks and behaviour switches, the device font
// cache, the fallback registry (whose loader is the cache), the notdef font,
// and the memory-status listener that purges device fonts.
#pragma once

#include "memory/MemoryStatus.h"
#include "text/engine/layout/FallbackRegistry.h"
#include "text/engine/layout/DeviceFonts.h"

class FontEngineSupply final : public TXgc::MemoryStatusListener {
public:
    FontEngineSupply();
    ~FontEngineSupply() override;
    FontEngineSupply(const FontEngineSupply&) = delete;
    FontEngineSupply& operator=(const FontEngineSupply&) = delete;

    void memoryStatusChange(TXgc::MemoryStatus oldStatus, TXgc::MemoryStatus newStatus) override;

    FontAllocator allocator{};
    // The registry's loader: the device font cache in the regular style.
    struct Loader {
        FallbackLoader base;
        FontEngineSupply* owner;
    } loader{};
    FontError status = 0;
    EngineDeviceFontCache* deviceFonts = nullptr;
    FallbackRegistry* fallbacks = nullptr;
    FontSource* notdefSource = nullptr;
    SfntFont* notdefFont = nullptr;

private:
    bool m_listening = false;
};
