// The table of legacy native classes, in the order it is searched. Each
// entry keeps a comment line of its own above it (see NativeClassTable.h).
#include "legacy/natives/NativeClassTable.h"

#include <atomic>
#include <cstdio>

#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace {

const NativeClassEntry kNativeClasses[] = {
    // 101: Object and Function
    {101, &ObjectNatives::dispatch},
    // 105: Button
    {105, &ButtonNatives::dispatch},
    // 667: Video
    {667, &VideoNatives::dispatch},
    // 104: TextField
    {104, &TextFieldNatives::dispatch},
    // 113: TextField.StyleSheet
    {113, &StyleSheetNatives::dispatch},
    // 110: TextFormat
    {110, &TextFormatNatives::dispatch},
    // 106: Number
    {106, &NumberNatives::dispatch},
    // 107: Boolean
    {107, &BooleanNatives::dispatch},
    // 250: interval timers
    {250, &IntervalNatives::dispatch},
    // 251: String
    {251, &StringNatives::dispatch},
    // 252: Array
    {252, &ArrayNatives::dispatch},
    // 253: XML and XMLNode
    {253, &XMLNatives::dispatch},
    // 1999: view-client test
    {1999, &ViewClientTestNative::dispatch},
    // 2100: NetConnection
    {2100, &NetConnectionNatives::dispatch},
    // 2101: NetStream
    {2101, &NetStreamNatives::dispatch},
    // 2108: NetGroup
    {2108, &notBuilt<2108>},
    // 2102: Camera
    {2102, &CameraNatives::dispatch},
    // 2104: Microphone
    {2104, &MicrophoneNatives::dispatch},
    // 2106: SharedObject
    {2106, &SharedObjectNatives::dispatch},
    // 2107: player-core helper
    {2107, &notBuilt<2107>},
    // 2150: font rendering settings
    {2150, &notBuilt<2150>},
    // 2151: font rendering settings
    {2151, &notBuilt<2151>},
    // 2200: LocalConnection
    {2200, &LocalConnectionNatives::dispatch},
    // 2204: FileReference
    {2204, &FileReferenceNatives::dispatch},
    // 2205: FileReferenceList
    {2205, &FileReferenceListNatives::dispatch},
    // 13: input-method client
    {13, &InputMethodNatives::dispatch},
    // 12: security settings
    {12, &notBuilt<12>},
    // 666: Stage
    {666, &StageNatives::dispatch},
    // 901: movie-clip drawing
    {901, &DrawingNatives::dispatch},
    // 1100: BitmapData
    {1100, &BitmapDataNatives::dispatch},
    // 1101: DropShadowFilter
    {1101, &DropShadowFilterNatives::dispatch},
    // 1102: BlurFilter
    {1102, &BlurFilterNatives::dispatch},
    // 1103: GlowFilter
    {1103, &GlowFilterNatives::dispatch},
    // 1105: ColorTransform
    {1105, &ColorTransformNatives::dispatch},
    // 1106: Transform
    {1106, &TransformNatives::dispatch},
    // 1107: BevelFilter
    {1107, &BevelFilterNatives::dispatch},
    // 1108: GradientGlowFilter and GradientBevelFilter
    {1108, &GradientFilterNatives::dispatch},
    // 1109: ConvolutionFilter
    {1109, &ConvolutionFilterNatives::dispatch},
    // 1110: ColorMatrixFilter
    {1110, &ColorMatrixFilterNatives::dispatch},
    // 1111: DisplacementMapFilter
    {1111, &DisplacementMapFilterNatives::dispatch},
    // 1112: filter clone
    {1112, &FilterCloneNative::dispatch},
    // 2401: signed-library cache
    {2401, &LibraryCacheNatives::dispatch},
    // 2198: host-page query
    {2198, &HostPageQueryNative::dispatch},
    // 100: global text functions
    {100, &GlobalTextNatives::dispatch},
    // 1021: redraw-region outlines
    {1021, &RedrawRegionsNative::dispatch},
    // 1066: privileged text action
    {1066, &PrivilegedTextNative::dispatch},
    // 1067: TextSnapshot
    {1067, &TextSnapshotNatives::dispatch},
    // 103: Date
    {103, &DateNatives::dispatch},
    // 200: Math
    {200, &MathNatives::dispatch},
    // 102: string case
    {102, &StringCaseNatives::dispatch},
    // 2: construction test
    {2, &ConstructorTestNative::dispatch},
    // 3: value conversions
    {3, &ConversionNatives::dispatch},
    // 1: member-flag setter
    {1, &SetPropFlagsNative::dispatch},
    // 4: native binder
    {4, &SetNativeNative::dispatch},
    // 9: update request
    {9, &UpdateRequestNative::dispatch},
    // 700: Color
    {700, &ColorNatives::dispatch},
    // 800: Key
    {800, &KeyNatives::dispatch},
    // 900: MovieClip
    {900, &MovieClipNatives::dispatch},
    // 5: Mouse
    {5, &MouseNatives::dispatch},
    // 11: System.capabilities query
    {11, &CorePlayer::queryCapabilities},
    // 500: Sound
    {500, &SoundNatives::dispatch},
    // 300: XML tokens to an array
    {300, &XMLParseNatives::dispatch},
    // 301: loading and sending
    {301, &LoadVarsNatives::dispatch},
    // 400: XMLSocket
    {400, &XMLSocketNatives::dispatch},
    // 600: Selection
    {600, &SelectionNatives::dispatch},
    // 112: MovieClipLoader
    {112, &MovieClipLoaderNatives::dispatch},
    // 14: external-interface helpers
    {14, &ExternalInterfaceNatives::dispatch},
    // 15: URL resolution
    {15, &ResolveNatives::dispatch},
};

constexpr size_t kNativeClassCount = sizeof(kNativeClasses) / sizeof(kNativeClasses[0]);

// One flag per entry: a stand-in says so once per class and process.
std::atomic<bool> g_notBuiltReported[kNativeClassCount];

}  // namespace

const NativeClassEntry* nativeClassEntries() { return kNativeClasses; }

size_t nativeClassCount() { return kNativeClassCount; }

void reportNativeClassNotBuilt(int32_t classId) {
    for (size_t position = 0; position < kNativeClassCount; position++) {
        if (kNativeClasses[position].classId != classId)
            continue;
        if (!g_notBuiltReported[position].exchange(true)) {
            std::fprintf(stderr, "not built yet: legacy native class %d\n", int(classId));
            std::fflush(stderr);
        }
        return;
    }
}
