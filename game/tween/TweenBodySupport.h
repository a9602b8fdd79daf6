// What the compiled bodies of the tweening library share: the typed slot
// fields of its classes and the library's clock; the operations on dynamic
// objects are those every block of the content shares.
#pragma once

#include <cstdint>

#include "TweenLibraryConstants.h"
#include "game/support/ScriptBodySupport.h"

namespace Tweening::bodies {

namespace Abc = Tweening::TweenLibraryAbc;
using namespace scriptbodies;

#define TWEEN_SLOT(Type, Class, Area, field) \
    inline constexpr auto field =            \
        Nerith::slotField<Type>(Abc::Class::Area::kAnchor, Abc::Class::Area::Offset::field)

// TweenCore's fields, on any node.
namespace core {
TWEEN_SLOT(double, TweenCore, Instance, _delay);
TWEEN_SLOT(bool, TweenCore, Instance, _hasUpdate);
TWEEN_SLOT(double, TweenCore, Instance, _rawPrevTime);
TWEEN_SLOT(TaggedValue, TweenCore, Instance, vars);
TWEEN_SLOT(bool, TweenCore, Instance, active);
TWEEN_SLOT(bool, TweenCore, Instance, gc);
TWEEN_SLOT(bool, TweenCore, Instance, initted);
TWEEN_SLOT(ScriptInstance*, TweenCore, Instance, timeline);
TWEEN_SLOT(double, TweenCore, Instance, cachedStartTime);
TWEEN_SLOT(double, TweenCore, Instance, cachedTime);
TWEEN_SLOT(double, TweenCore, Instance, cachedTotalTime);
TWEEN_SLOT(double, TweenCore, Instance, cachedDuration);
TWEEN_SLOT(double, TweenCore, Instance, cachedTotalDuration);
TWEEN_SLOT(double, TweenCore, Instance, cachedTimeScale);
TWEEN_SLOT(double, TweenCore, Instance, cachedPauseTime);
TWEEN_SLOT(bool, TweenCore, Instance, cachedReversed);
TWEEN_SLOT(ScriptInstance*, TweenCore, Instance, nextNode);
TWEEN_SLOT(ScriptInstance*, TweenCore, Instance, prevNode);
TWEEN_SLOT(bool, TweenCore, Instance, cachedOrphan);
TWEEN_SLOT(bool, TweenCore, Instance, cacheIsDirty);
TWEEN_SLOT(bool, TweenCore, Instance, cachedPaused);
TWEEN_SLOT(TaggedValue, TweenCore, Instance, data);
TWEEN_SLOT(bool, TweenCore, Static, _classInitted);
}  // namespace core

namespace timeline {
TWEEN_SLOT(ScriptInstance*, SimpleTimeline, Instance, _firstChild);
TWEEN_SLOT(ScriptInstance*, SimpleTimeline, Instance, _lastChild);
TWEEN_SLOT(bool, SimpleTimeline, Instance, autoRemoveChildren);
}  // namespace timeline

namespace channel {
TWEEN_SLOT(TaggedValue, PropTween, Instance, target);
TWEEN_SLOT(String*, PropTween, Instance, property);
TWEEN_SLOT(double, PropTween, Instance, start);
TWEEN_SLOT(double, PropTween, Instance, change);
TWEEN_SLOT(String*, PropTween, Instance, name);
TWEEN_SLOT(int32_t, PropTween, Instance, priority);
TWEEN_SLOT(bool, PropTween, Instance, isPlugin);
TWEEN_SLOT(ScriptInstance*, PropTween, Instance, nextNode);
TWEEN_SLOT(ScriptInstance*, PropTween, Instance, prevNode);
}  // namespace channel

namespace tween {
TWEEN_SLOT(TaggedValue, SimpleTween, Instance, target);
TWEEN_SLOT(TaggedValue, SimpleTween, Instance, propTweenLookup);
TWEEN_SLOT(double, SimpleTween, Instance, ratio);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Instance, cachedPT1);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Instance, _ease);
TWEEN_SLOT(int32_t, SimpleTween, Instance, _overwrite);
TWEEN_SLOT(TaggedValue, SimpleTween, Instance, _overwrittenProps);
TWEEN_SLOT(bool, SimpleTween, Instance, _hasPlugins);
TWEEN_SLOT(bool, SimpleTween, Instance, _notifyPluginsOfEnabled);
TWEEN_SLOT(TaggedValue, SimpleTween, Static, plugins);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, fastEaseLookup);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, onPluginEvent);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, killDelayedCallsTo);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, defaultEase);
TWEEN_SLOT(TaggedValue, SimpleTween, Static, overwriteManager);
TWEEN_SLOT(double, SimpleTween, Static, rootFrame);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, rootTimeline);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, rootFramesTimeline);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, masterList);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, _shape);
TWEEN_SLOT(TaggedValue, SimpleTween, Static, _reservedProps);
}  // namespace tween

namespace full {
TWEEN_SLOT(ScriptInstance*, FullTween, Instance, _dispatcher);
TWEEN_SLOT(bool, FullTween, Instance, _hasUpdateListener);
TWEEN_SLOT(int32_t, FullTween, Instance, _repeat);
TWEEN_SLOT(double, FullTween, Instance, _repeatDelay);
TWEEN_SLOT(int32_t, FullTween, Instance, _cyclesComplete);
TWEEN_SLOT(int32_t, FullTween, Instance, _easePower);
TWEEN_SLOT(int32_t, FullTween, Instance, _easeType);
TWEEN_SLOT(bool, FullTween, Instance, yoyo);
TWEEN_SLOT(int32_t, FullTween, Static, _overwriteMode);
TWEEN_SLOT(ScriptInstance*, FullTween, Static, killTweensOf);
TWEEN_SLOT(ScriptInstance*, FullTween, Static, killDelayedCallsTo);
}  // namespace full

namespace overwrite {
TWEEN_SLOT(int32_t, OverwriteManager, Static, mode);
TWEEN_SLOT(bool, OverwriteManager, Static, enabled);
}  // namespace overwrite

namespace plugin {
TWEEN_SLOT(String*, TweenPlugin, Instance, propName);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, overwriteProps);
TWEEN_SLOT(bool, TweenPlugin, Instance, round);
TWEEN_SLOT(int32_t, TweenPlugin, Instance, priority);
TWEEN_SLOT(bool, TweenPlugin, Instance, activeDisable);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, onInitAllProps);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, onComplete);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, onEnable);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, onDisable);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, _tweens);
TWEEN_SLOT(double, TweenPlugin, Instance, _changeFactor);
}  // namespace plugin

#undef TWEEN_SLOT

// SimpleTween's class object, whose statics the library keeps its state in.
ScriptInstance* simpleTweenClass(CompiledFrame& frame);
// getTimer() * 0.001
double secondsNow(CompiledFrame& frame);

}  // namespace Tweening::bodies
