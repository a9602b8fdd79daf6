// The typed slot fields of the plugin classes' own members.
#pragma once

#include "game/tween/TweenBodySupport.h"

namespace Tweening::bodies {

#define PLUGIN_SLOT(name, Type, Class, Area, field) \
    inline constexpr auto name =                    \
        Nerith::slotField<Type>(Abc::Class::Area::kAnchor, Abc::Class::Area::Offset::field)

PLUGIN_SLOT(kAutoAlphaTarget, TaggedValue, AutoAlphaPlugin, Instance, _target);
PLUGIN_SLOT(kAutoAlphaIgnoreVisible, bool, AutoAlphaPlugin, Instance, _ignoreVisible);
PLUGIN_SLOT(kVisibleTarget, TaggedValue, VisiblePlugin, Instance, _target);
PLUGIN_SLOT(kVisibleTween, ScriptInstance*, VisiblePlugin, Instance, _tween);
PLUGIN_SLOT(kVisibleValue, bool, VisiblePlugin, Instance, _visible);
PLUGIN_SLOT(kVisibleInitVal, bool, VisiblePlugin, Instance, _initVal);
PLUGIN_SLOT(kVisibleProgress, int32_t, VisiblePlugin, Instance, _progress);
PLUGIN_SLOT(kVolumeTarget, TaggedValue, VolumePlugin, Instance, _target);
PLUGIN_SLOT(kVolumeTransform, ScriptInstance*, VolumePlugin, Instance, _st);
PLUGIN_SLOT(kRoundTween, ScriptInstance*, RoundPropsPlugin, Instance, _tween);
PLUGIN_SLOT(kEndArrayArray, ScriptInstance*, EndArrayPlugin, Instance, _a);
PLUGIN_SLOT(kEndArrayInfo, ScriptInstance*, EndArrayPlugin, Instance, _info);
PLUGIN_SLOT(kInfoIndex, uint32_t, ArrayTweenInfo, Instance, index);
PLUGIN_SLOT(kInfoStart, double, ArrayTweenInfo, Instance, start);
PLUGIN_SLOT(kInfoChange, double, ArrayTweenInfo, Instance, change);
PLUGIN_SLOT(kHexColors, ScriptInstance*, HexColorsPlugin, Instance, _colors);
PLUGIN_SLOT(kFrameFrame, int32_t, FramePlugin, Instance, frame);
PLUGIN_SLOT(kFrameTarget, ScriptInstance*, FramePlugin, Instance, _target);
PLUGIN_SLOT(kTintProps, ScriptInstance*, TintPlugin, Static, _props);
PLUGIN_SLOT(kTintTransform, ScriptInstance*, TintPlugin, Instance, _transform);
PLUGIN_SLOT(kFilterTarget, TaggedValue, FilterPlugin, Instance, _target);
PLUGIN_SLOT(kFilterType, ScriptInstance*, FilterPlugin, Instance, _type);
PLUGIN_SLOT(kFilterFilter, ScriptInstance*, FilterPlugin, Instance, _filter);
PLUGIN_SLOT(kFilterIndex, int32_t, FilterPlugin, Instance, _index);
PLUGIN_SLOT(kFilterRemove, bool, FilterPlugin, Instance, _remove);
PLUGIN_SLOT(kMatrix, ScriptInstance*, ColorMatrixFilterPlugin, Instance, _matrix);
PLUGIN_SLOT(kMatrixTween, ScriptInstance*, ColorMatrixFilterPlugin, Instance, _matrixTween);
PLUGIN_SLOT(kIdMatrix, ScriptInstance*, ColorMatrixFilterPlugin, Static, _idMatrix);
PLUGIN_SLOT(kLumR, double, ColorMatrixFilterPlugin, Static, _lumR);
PLUGIN_SLOT(kLumG, double, ColorMatrixFilterPlugin, Static, _lumG);
PLUGIN_SLOT(kLumB, double, ColorMatrixFilterPlugin, Static, _lumB);
PLUGIN_SLOT(kBezierTarget, TaggedValue, BezierPlugin, Instance, _target);
PLUGIN_SLOT(kBezierOrientData, ScriptInstance*, BezierPlugin, Instance, _orientData);
PLUGIN_SLOT(kBezierOrient, bool, BezierPlugin, Instance, _orient);
PLUGIN_SLOT(kBezierFuture, TaggedValue, BezierPlugin, Instance, _future);
PLUGIN_SLOT(kBezierBeziers, TaggedValue, BezierPlugin, Instance, _beziers);

#undef PLUGIN_SLOT

}  // namespace Tweening::bodies
