// The dispatchers of the legacy native classes, one per class id, as the
// table (NativeClassTable.cpp) names them. Each is defined in the natives
// file of its class; a class whose dispatcher is added later appends its
// declaration at the end of this header.
#pragma once

class CameraInstance;
class CorePlayer;
class MicrophoneInstance;
class ScriptObject;

struct NativeCallInfo;

// ---- The object model (ObjectNatives.cpp, ObjectModelNatives.cpp) ----
namespace ObjectNatives {  // 101: Object and Function
void dispatch(NativeCallInfo* call);
}
namespace SetPropFlagsNative {  // 1: the member-flag setter
void dispatch(NativeCallInfo* call);
}
namespace SetNativeNative {  // 4: the native binder
void dispatch(NativeCallInfo* call);
}
namespace ConstructorTestNative {  // 2: the construction test
void dispatch(NativeCallInfo* call);
}

// ---- Values (one natives file each) ----
namespace NumberNatives {  // 106: Number
void dispatch(NativeCallInfo* call);
}
namespace BooleanNatives {  // 107: Boolean
void dispatch(NativeCallInfo* call);
}
namespace ConversionNatives {  // 3: value conversions
void dispatch(NativeCallInfo* call);
}
namespace GlobalTextNatives {  // 100: escape, unescape, parseInt, parseFloat, trace
void dispatch(NativeCallInfo* call);
}
namespace StringCaseNatives {  // 102: string case
void dispatch(NativeCallInfo* call);
}
namespace MathNatives {  // 200: Math
void dispatch(NativeCallInfo* call);
}
namespace StringNatives {  // 251: String
void dispatch(NativeCallInfo* call);
}
namespace ArrayNatives {  // 252: Array
void dispatch(NativeCallInfo* call);
}
namespace DateNatives {  // 103: Date
void dispatch(NativeCallInfo* call);
}

// ---- XML (one natives file each) ----
namespace XMLNatives {  // 253: XML and XMLNode
void dispatch(NativeCallInfo* call);
}
namespace XMLParseNatives {  // 300: XML text to a token array
void dispatch(NativeCallInfo* call);
}
namespace XMLSocketNatives {  // 400: XMLSocket
void dispatch(NativeCallInfo* call);
}
namespace LocalConnectionNatives {  // 2200: LocalConnection
void dispatch(NativeCallInfo* call);
}
namespace FileReferenceNatives {  // 2204: FileReference
void dispatch(NativeCallInfo* call);
}
namespace FileReferenceListNatives {  // 2205: FileReferenceList
void dispatch(NativeCallInfo* call);
}
namespace NetConnectionNatives {  // 2100: NetConnection
void dispatch(NativeCallInfo* call);
}
namespace NetStreamNatives {  // 2101: NetStream
void dispatch(NativeCallInfo* call);
}

// ---- Timers (IntervalNatives.cpp) ----
namespace IntervalNatives {  // 250: setInterval, clearInterval, setTimeout
void dispatch(NativeCallInfo* call);
}

// ---- Text (one natives file each) ----
namespace TextFieldNatives {  // 104: TextField
void dispatch(NativeCallInfo* call);
}
namespace TextFormatNatives {  // 110: TextFormat
void dispatch(NativeCallInfo* call);
}
namespace StyleSheetNatives {  // 113: TextField.StyleSheet
void dispatch(NativeCallInfo* call);
}

// ---- Colour and transform (one natives file each) ----
namespace ColorTransformNatives {  // 1105: ColorTransform
void dispatch(NativeCallInfo* call);
}
namespace TransformNatives {  // 1106: Transform
void dispatch(NativeCallInfo* call);
}
namespace ColorNatives {  // 700: Color
void dispatch(NativeCallInfo* call);
}

// ---- Display objects (one natives file each) ----
namespace MovieClipNatives {  // 900: MovieClip
void dispatch(NativeCallInfo* call);
}
namespace ButtonNatives {  // 105: Button
void dispatch(NativeCallInfo* call);
}
namespace VideoNatives {  // 667: Video
void dispatch(NativeCallInfo* call);
}
namespace TextSnapshotNatives {  // 1067: TextSnapshot
void dispatch(NativeCallInfo* call);
}

// ---- Focus (SelectionNatives.cpp) ----
namespace SelectionNatives {  // 600: Selection
void dispatch(NativeCallInfo* call);
}

// ---- Filters (one natives file per record layout) ----
namespace DropShadowFilterNatives {  // 1101: DropShadowFilter
void dispatch(NativeCallInfo* call);
}
namespace BlurFilterNatives {  // 1102: BlurFilter
void dispatch(NativeCallInfo* call);
}
namespace GlowFilterNatives {  // 1103: GlowFilter
void dispatch(NativeCallInfo* call);
}
namespace BevelFilterNatives {  // 1107: BevelFilter
void dispatch(NativeCallInfo* call);
}
namespace GradientFilterNatives {  // 1108: GradientGlowFilter and GradientBevelFilter
void dispatch(NativeCallInfo* call);
}
namespace ConvolutionFilterNatives {  // 1109: ConvolutionFilter
void dispatch(NativeCallInfo* call);
}
namespace ColorMatrixFilterNatives {  // 1110: ColorMatrixFilter
void dispatch(NativeCallInfo* call);
}
namespace DisplacementMapFilterNatives {  // 1111: DisplacementMapFilter
void dispatch(NativeCallInfo* call);
}
namespace FilterCloneNative {  // 1112: filter clone
void dispatch(NativeCallInfo* call);
}

// ---- Bitmap data (BitmapDataNatives.cpp, BitmapDataCopyNatives.cpp) ----
namespace BitmapDataNatives {  // 1100: BitmapData
void dispatch(NativeCallInfo* call);
}

// ---- Drawing (DrawingNatives.cpp) ----
namespace DrawingNatives {  // 901: movie-clip drawing
void dispatch(NativeCallInfo* call);
}

// ---- Loading and sending (one natives file each) ----
namespace LoadVarsNatives {  // 301: load, send, sendAndLoad, decode
void dispatch(NativeCallInfo* call);
}
namespace MovieClipLoaderNatives {  // 112: MovieClipLoader
void dispatch(NativeCallInfo* call);
}
namespace ResolveNatives {  // 15: URL resolution
void dispatch(NativeCallInfo* call);
}

// ---- Sound (SoundNatives.cpp) ----
namespace SoundNatives {  // 500: Sound
void dispatch(NativeCallInfo* call);
}

// ---- The stage, the keyboard and the platform ----
namespace StageNatives {  // 666: Stage (StageNatives.cpp)
void dispatch(NativeCallInfo* call);
}
namespace KeyNatives {  // 800: Key (KeyNatives.cpp)
void dispatch(NativeCallInfo* call);
}
namespace MouseNatives {  // 5: Mouse (MouseNatives.cpp)
void dispatch(NativeCallInfo* call);
}
// The single-purpose ones (PlatformQueryNatives.cpp).
namespace InputMethodNatives {  // 13: input-method client
void dispatch(NativeCallInfo* call);
}
namespace UpdateRequestNative {  // 9: update request
void dispatch(NativeCallInfo* call);
}
namespace PrivilegedTextNative {  // 1066: privileged text action
void dispatch(NativeCallInfo* call);
}
namespace ViewClientTestNative {  // 1999: view-client test
void dispatch(NativeCallInfo* call);
}
namespace HostPageQueryNative {  // 2198: host-page query
void dispatch(NativeCallInfo* call);
}
namespace RedrawRegionsNative {  // 1021: redraw-region outlines
void dispatch(NativeCallInfo* call);
}
namespace LibraryCacheNatives {  // 2401: signed-library cache
void dispatch(NativeCallInfo* call);
}

// ---- Devices (one natives file each) ----
namespace CameraNatives {  // 2102: Camera
void dispatch(NativeCallInfo* call);
// The instance's legacy Camera object, made on the first request.
ScriptObject* legacyObjectOf(CorePlayer* player, CameraInstance* instance);
}
namespace MicrophoneNatives {  // 2104: Microphone
void dispatch(NativeCallInfo* call);
// The instance a legacy Microphone object stands for, or null.
MicrophoneInstance* instanceOf(const ScriptObject* object);
}

// ---- Storage ----
namespace SharedObjectNatives {  // 2106: SharedObject (SharedObjectNatives.cpp)
void dispatch(NativeCallInfo* call);
}

// ---- The scripting container ----
namespace ExternalInterfaceNatives {  // 14: external-interface helpers (ExternalInterfaceNatives.cpp)
void dispatch(NativeCallInfo* call);
}
