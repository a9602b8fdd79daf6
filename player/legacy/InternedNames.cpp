#include "player/legacy/InternedNames.h"

const char* const kInternedNameTexts[kInternedNameCount] = {
    "",         "null",      "undefined", "boolean",     "string",       "object",      "movieclip",
    "function", "number",    "false",     "true",        "callee",       "caller",      "prototype",
    "this",     "super",     "Object",    "constructor", "__proto__",    "arguments",   "__constructor__",
    "Function", "__resolve", "length",    "scroll",      "$version",     "_global",     "_parent",
    "hitArea",  "_root",     "maxscroll", "_listeners",  "deleteStream", "closeStream",
};

const char* const kClipEventNameTexts[kClipEventNameCount] = {
    "onLoad",           "onEnterFrame", "onUnload",   "onMouseMove",  "onMouseDown",    "onMouseUp",
    "onKeyDown",        "onKeyUp",      "onData",     "onInitialize", "onPress",        "onRelease",
    "onReleaseOutside", "onRollOver",   "onRollOut",  "onDragOver",   "onDragOut",      "",
    "onConstruct",      "onChanged",    "onScroller", "onLoadStart",  "onLoadComplete", "onLoadError",
    "onLoadProgress",   "onLoadInit",
};

const char* const kPropertyNameTexts[kPropertyNameCount] = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
    "_ymouse",
};
