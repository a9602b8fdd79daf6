// The values of the player's configuration file (tx.cfg) that the frame step
// and the timers read, with their defaults. The platform globals hold one
// record; the reader of the file comes with the settings store, so for now
// the defaults stand unless the embedder (or a test) sets a value. The
// statistics log's switch ("EnableFileLogging") is the log mask of
// PlayerLog.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ConfigSettings {
    // "AdaptRateEnable": adaptive rendering drops render passes when the
    // frame interval grows.
    int32_t adaptRateEnable = 0;
    // "AdaptRateMinRender": the interval between renders never reaches it.
    int32_t adaptRateMinRender = 500;
    // "AdaptRateTrigger": the average frame interval that starts dropping.
    int32_t adaptRateTrigger = 200;
    // "AdaptRateMax": the lowest target interval.
    int32_t adaptRateMax = 100;
    // "LimitFramerate": timers shorter than a 60 Hz tick wait for one.
    bool limitFramerate = true;
    // "ErrorReportingEnable" and "TraceOutputFileEnable": either sends
    // script trace lines to the platform's trace log.
    bool errorReportingEnable = false;
    bool traceOutputFileEnable = false;
    // "PolicyFileLog": policy-file messages are appended to
    // "policyfiles.txt" in the log folder.
    bool policyFileLog = false;
    // "ZTEShowFontFallbackEnable" and "ZTEShowFontFallbackColor" (0xRRGGBB):
    // text lines show the glyph runs drawn with a fallback font in that
    // colour, to find text that the fonts asked for cannot show.
    bool showFontFallbackEnable = false;
    uint32_t showFontFallbackColor = 0;
    // "PreloadSwf": file URLs of movies started before the root movie, in
    // the order given.
    std::vector<std::string> preloadSwf;
    // The runtime maker's domain (ten characters with the leading "."):
    // root content from a host under it is the maker's own.
    const char* makerDomainSuffix = ".q.invalid";
    // The runtime maker's version-check endpoint, to which the query's
    // parameters are appended.
    const char* versionCheckUrl = "http://download.q.invalid/qor?";
};
