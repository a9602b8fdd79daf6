// SimpleTween: tweens numeric properties of one target from their current
// values to those of its `vars` over a duration, with an ease, a delay,
// callbacks, "from" tweens, relative values, plugins and overwriting. Its
// statics hold the library's registry, root timelines and frame listener.

package com.tweening {
    import com.tweening.core.PropTween;
    import com.tweening.core.SimpleTimeline;
    import com.tweening.core.TweenCore;
    import zarvo.display.Shape;
    import zarvo.events.Event;
    import zarvo.utils.Dictionary;

    public class SimpleTween extends TweenCore {
        public static const version:Number = 11.698;
        public static var plugins:Object;
        public static var fastEaseLookup:Dictionary;
        public static var onPluginEvent:Function;
        public static var killDelayedCallsTo:Function;
        public static var defaultEase:Function;
        public static var overwriteManager:Object;
        public static var rootFrame:Number;
        public static var rootTimeline:SimpleTimeline;
        public static var rootFramesTimeline:SimpleTimeline;
        public static var masterList:Dictionary;
        private static var _shape:Shape;
        protected static var _reservedProps:Object;

        public var target:Object;
        public var propTweenLookup:Object;
        public var ratio:Number = 0;
        public var cachedPT1:PropTween;
        protected var _ease:Function;
        protected var _overwrite:int;
        protected var _overwrittenProps:Object;
        protected var _hasPlugins:Boolean;
        protected var _notifyPluginsOfEnabled:Boolean;

        public function SimpleTween(target:Object, duration:Number, vars:Object);
        protected function init():void;
        override public function renderTime(time:Number, suppressEvents:Boolean = false, force:Boolean = false):void;
        public function killVars(vars:Object, permanent:Boolean = true):Boolean;
        override public function invalidate():void;
        override public function setEnabled(enabled:Boolean, ignoreTimeline:Boolean = false):Boolean;
        protected function easeProxy(t:Number, b:Number, c:Number, d:Number):Number;

        public static function initClass():void;
        public static function to(target:Object, duration:Number, vars:Object):SimpleTween;
        public static function from(target:Object, duration:Number, vars:Object):SimpleTween;
        public static function delayedCall(delay:Number, onComplete:Function, onCompleteParams:Array = null,
                                           useFrames:Boolean = false):SimpleTween;
        protected static function updateAll(e:Event = null):void;
        public static function killTweensOf(target:Object, complete:Boolean = false, vars:Object = null):void;
        protected static function easeOut(t:Number, b:Number, c:Number, d:Number):Number;
    }
}
