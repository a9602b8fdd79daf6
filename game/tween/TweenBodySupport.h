// What the compiled bodies of the tweening library share: the typed slot
// fields of its classes and the library's clock; the operations on dynamic
// objects are those every block of the content shares.
//
// The SCRIPT_SLOT lists below and those of game/GameBodySupport.h only look
// alike: each line names one field of this block's own classes with the C++
// type its bodies read it as, which the generated constants do not carry.
#pragma once

#include <cstdint>

#include "TweenLibraryConstants.h"
#include "game/support/ScriptBodySupport.h"

namespace Tweening::bodies {

namespace Abc = Tweening::TweenLibraryAbc;
using namespace scriptbodies;

// TweenCore's fields, on any node.
namespace core {
SCRIPT_SLOT(double, TweenCore, Instance, _delay);
SCRIPT_SLOT(bool, TweenCore, Instance, _hasUpdate);
SCRIPT_SLOT(double, TweenCore, Instance, _rawPrevTime);
SCRIPT_SLOT(TaggedValue, TweenCore, Instance, vars);
SCRIPT_SLOT(bool, TweenCore, Instance, active);
SCRIPT_SLOT(bool, TweenCore, Instance, gc);
SCRIPT_SLOT(bool, TweenCore, Instance, initted);
SCRIPT_SLOT(ScriptInstance*, TweenCore, Instance, timeline);
SCRIPT_SLOT(double, TweenCore, Instance, cachedStartTime);
SCRIPT_SLOT(double, TweenCore, Instance, cachedTime);
SCRIPT_SLOT(double, TweenCore, Instance, cachedTotalTime);
SCRIPT_SLOT(double, TweenCore, Instance, cachedDuration);
SCRIPT_SLOT(double, TweenCore, Instance, cachedTotalDuration);
SCRIPT_SLOT(double, TweenCore, Instance, cachedTimeScale);
SCRIPT_SLOT(double, TweenCore, Instance, cachedPauseTime);
SCRIPT_SLOT(bool, TweenCore, Instance, cachedReversed);
SCRIPT_SLOT(ScriptInstance*, TweenCore, Instance, nextNode);
SCRIPT_SLOT(ScriptInstance*, TweenCore, Instance, prevNode);
SCRIPT_SLOT(bool, TweenCore, Instance, cachedOrphan);
SCRIPT_SLOT(bool, TweenCore, Instance, cacheIsDirty);
SCRIPT_SLOT(bool, TweenCore, Instance, cachedPaused);
SCRIPT_SLOT(TaggedValue, TweenCore, Instance, data);
SCRIPT_SLOT(bool, TweenCore, Static, _classInitted);
}  // namespace core

namespace timeline {
SCRIPT_SLOT(ScriptInstance*, SimpleTimeline, Instance, _firstChild);
SCRIPT_SLOT(ScriptInstance*, SimpleTimeline, Instance, _lastChild);
SCRIPT_SLOT(bool, SimpleTimeline, Instance, autoRemoveChildren);
}  // namespace timeline

namespace channel {
SCRIPT_SLOT(TaggedValue, PropTween, Instance, target);
SCRIPT_SLOT(String*, PropTween, Instance, property);
SCRIPT_SLOT(double, PropTween, Instance, start);
SCRIPT_SLOT(double, PropTween, Instance, change);
SCRIPT_SLOT(String*, PropTween, Instance, name);
SCRIPT_SLOT(int32_t, PropTween, Instance, priority);
SCRIPT_SLOT(bool, PropTween, Instance, isPlugin);
SCRIPT_SLOT(ScriptInstance*, PropTween, Instance, nextNode);
SCRIPT_SLOT(ScriptInstance*, PropTween, Instance, prevNode);
}  // namespace channel

namespace tween {
SCRIPT_SLOT(TaggedValue, SimpleTween, Instance, target);
SCRIPT_SLOT(TaggedValue, SimpleTween, Instance, propTweenLookup);
SCRIPT_SLOT(double, SimpleTween, Instance, ratio);
SCRIPT_SLOT(ScriptInstance*, SimpleTween, Instance, cachedPT1);
SCRIPT_SLOT(ScriptInstance*, SimpleTween, Instance, _ease);
SCRIPT_SLOT(int32_t, SimpleTween, Instance, _overwrite);
SCRIPT_SLOT(TaggedValue, SimpleTween, Instance, _overwrittenProps);
SCRIPT_SLOT(bool, SimpleTween, Instance, _hasPlugins);
SCRIPT_SLOT(bool, SimpleTween, Instance, _notifyPluginsOfEnabled);
SCRIPT_SLOT(TaggedValue, SimpleTween, Static, plugins);
SCRIPT_SLOT(ScriptInstance*, SimpleTween, Static, fastEaseLookup);
SCRIPT_SLOT(ScriptInstance*, SimpleTween, Static, onPluginEvent);
SCRIPT_SLOT(ScriptInstance*, SimpleTween, Static, killDelayedCallsTo);
SCRIPT_SLOT(ScriptInstance*, SimpleTween, Static, defaultEase);
SCRIPT_SLOT(TaggedValue, SimpleTween, Static, overwriteManager);
SCRIPT_SLOT(double, SimpleTween, Static, rootFrame);
SCRIPT_SLOT(ScriptInstance*, SimpleTween, Static, rootTimeline);
SCRIPT_SLOT(ScriptInstance*, SimpleTween, Static, rootFramesTimeline);
SCRIPT_SLOT(ScriptInstance*, SimpleTween, Static, masterList);
SCRIPT_SLOT(ScriptInstance*, SimpleTween, Static, _shape);
SCRIPT_SLOT(TaggedValue, SimpleTween, Static, _reservedProps);
}  // namespace tween

namespace full {
SCRIPT_SLOT(ScriptInstance*, FullTween, Instance, _dispatcher);
SCRIPT_SLOT(bool, FullTween, Instance, _hasUpdateListener);
SCRIPT_SLOT(int32_t, FullTween, Instance, _repeat);
SCRIPT_SLOT(double, FullTween, Instance, _repeatDelay);
SCRIPT_SLOT(int32_t, FullTween, Instance, _cyclesComplete);
SCRIPT_SLOT(int32_t, FullTween, Instance, _easePower);
SCRIPT_SLOT(int32_t, FullTween, Instance, _easeType);
SCRIPT_SLOT(bool, FullTween, Instance, yoyo);
SCRIPT_SLOT(int32_t, FullTween, Static, _overwriteMode);
SCRIPT_SLOT(ScriptInstance*, FullTween, Static, killTweensOf);
SCRIPT_SLOT(ScriptInstance*, FullTween, Static, killDelayedCallsTo);
}  // namespace full

namespace overwrite {
SCRIPT_SLOT(int32_t, OverwriteManager, Static, mode);
SCRIPT_SLOT(bool, OverwriteManager, Static, enabled);
}  // namespace overwrite

namespace plugin {
SCRIPT_SLOT(String*, TweenPlugin, Instance, propName);
SCRIPT_SLOT(ScriptInstance*, TweenPlugin, Instance, overwriteProps);
SCRIPT_SLOT(bool, TweenPlugin, Instance, round);
SCRIPT_SLOT(int32_t, TweenPlugin, Instance, priority);
SCRIPT_SLOT(bool, TweenPlugin, Instance, activeDisable);
SCRIPT_SLOT(ScriptInstance*, TweenPlugin, Instance, onInitAllProps);
SCRIPT_SLOT(ScriptInstance*, TweenPlugin, Instance, onComplete);
SCRIPT_SLOT(ScriptInstance*, TweenPlugin, Instance, onEnable);
SCRIPT_SLOT(ScriptInstance*, TweenPlugin, Instance, onDisable);
SCRIPT_SLOT(ScriptInstance*, TweenPlugin, Instance, _tweens);
SCRIPT_SLOT(double, TweenPlugin, Instance, _changeFactor);
}  // namespace plugin

// SimpleTween's class object, whose statics the library keeps its state in.
ScriptInstance* simpleTweenClass(CompiledFrame& frame);
// getTimer() * 0.001
double secondsNow(CompiledFrame& frame);

}  // namespace Tweening::bodies
