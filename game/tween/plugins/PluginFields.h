// The typed slot fields of the plugin classes' own members.
#pragma once

#include "game/tween/TweenBodySupport.h"

namespace Tweening::bodies {

SCRIPT_SLOT_NAMED(kAutoAlphaTarget, TaggedValue, AutoAlphaPlugin, Instance, _target);
SCRIPT_SLOT_NAMED(kAutoAlphaIgnoreVisible, bool, AutoAlphaPlugin, Instance, _ignoreVisible);
SCRIPT_SLOT_NAMED(kVisibleTarget, TaggedValue, VisiblePlugin, Instance, _target);
SCRIPT_SLOT_NAMED(kVisibleTween, ScriptInstance*, VisiblePlugin, Instance, _tween);
SCRIPT_SLOT_NAMED(kVisibleValue, bool, VisiblePlugin, Instance, _visible);
SCRIPT_SLOT_NAMED(kVisibleInitVal, bool, VisiblePlugin, Instance, _initVal);
SCRIPT_SLOT_NAMED(kVisibleProgress, int32_t, VisiblePlugin, Instance, _progress);
SCRIPT_SLOT_NAMED(kVolumeTarget, TaggedValue, VolumePlugin, Instance, _target);
SCRIPT_SLOT_NAMED(kVolumeTransform, ScriptInstance*, VolumePlugin, Instance, _st);
SCRIPT_SLOT_NAMED(kRoundTween, ScriptInstance*, RoundPropsPlugin, Instance, _tween);
SCRIPT_SLOT_NAMED(kEndArrayArray, ScriptInstance*, EndArrayPlugin, Instance, _a);
SCRIPT_SLOT_NAMED(kEndArrayInfo, ScriptInstance*, EndArrayPlugin, Instance, _info);
SCRIPT_SLOT_NAMED(kInfoIndex, uint32_t, ArrayTweenInfo, Instance, index);
SCRIPT_SLOT_NAMED(kInfoStart, double, ArrayTweenInfo, Instance, start);
SCRIPT_SLOT_NAMED(kInfoChange, double, ArrayTweenInfo, Instance, change);
SCRIPT_SLOT_NAMED(kHexColors, ScriptInstance*, HexColorsPlugin, Instance, _colors);
SCRIPT_SLOT_NAMED(kFrameFrame, int32_t, FramePlugin, Instance, frame);
SCRIPT_SLOT_NAMED(kFrameTarget, ScriptInstance*, FramePlugin, Instance, _target);
SCRIPT_SLOT_NAMED(kTintProps, ScriptInstance*, TintPlugin, Static, _props);
SCRIPT_SLOT_NAMED(kTintTransform, ScriptInstance*, TintPlugin, Instance, _transform);
SCRIPT_SLOT_NAMED(kFilterTarget, TaggedValue, FilterPlugin, Instance, _target);
SCRIPT_SLOT_NAMED(kFilterType, ScriptInstance*, FilterPlugin, Instance, _type);
SCRIPT_SLOT_NAMED(kFilterFilter, ScriptInstance*, FilterPlugin, Instance, _filter);
SCRIPT_SLOT_NAMED(kFilterIndex, int32_t, FilterPlugin, Instance, _index);
SCRIPT_SLOT_NAMED(kFilterRemove, bool, FilterPlugin, Instance, _remove);
SCRIPT_SLOT_NAMED(kMatrix, ScriptInstance*, ColorMatrixFilterPlugin, Instance, _matrix);
SCRIPT_SLOT_NAMED(kMatrixTween, ScriptInstance*, ColorMatrixFilterPlugin, Instance, _matrixTween);
SCRIPT_SLOT_NAMED(kIdMatrix, ScriptInstance*, ColorMatrixFilterPlugin, Static, _idMatrix);
SCRIPT_SLOT_NAMED(kLumR, double, ColorMatrixFilterPlugin, Static, _lumR);
SCRIPT_SLOT_NAMED(kLumG, double, ColorMatrixFilterPlugin, Static, _lumG);
SCRIPT_SLOT_NAMED(kLumB, double, ColorMatrixFilterPlugin, Static, _lumB);
SCRIPT_SLOT_NAMED(kBezierTarget, TaggedValue, BezierPlugin, Instance, _target);
SCRIPT_SLOT_NAMED(kBezierOrientData, ScriptInstance*, BezierPlugin, Instance, _orientData);
SCRIPT_SLOT_NAMED(kBezierOrient, bool, BezierPlugin, Instance, _orient);
SCRIPT_SLOT_NAMED(kBezierFuture, TaggedValue, BezierPlugin, Instance, _future);
SCRIPT_SLOT_NAMED(kBezierBeziers, TaggedValue, BezierPlugin, Instance, _beziers);

}  // namespace Tweening::bodies
