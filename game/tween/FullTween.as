// FullTween: the extended tween: repeats, yoyo playback, start values,
// tween events, a settable time scale, progress, re-aiming. Its statics are
// what callers use, and its class initializer starts the library.

package com.tweening {
    import com.tweening.core.SimpleTimeline;
    import com.tweening.core.TweenCore;
    import zarvo.display.DisplayObjectContainer;
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;
    import zarvo.events.IEventDispatcher;

    public class FullTween extends SimpleTween implements IEventDispatcher {
        public static const version:Number = 11.698;
        private static var _overwriteMode:int;
        public static var killTweensOf:Function;
        public static var killDelayedCallsTo:Function;

        protected var _dispatcher:EventDispatcher;
        protected var _hasUpdateListener:Boolean;
        protected var _repeat:int;
        protected var _repeatDelay:Number = 0;
        protected var _cyclesComplete:int;
        protected var _easePower:int;
        protected var _easeType:int;
        public var yoyo:Boolean;

        public function FullTween(target:Object, duration:Number, vars:Object);
        override protected function init():void;
        override public function invalidate():void;
        public function updateTo(vars:Object, resetDuration:Boolean = false):void;
        public function setDestination(property:String, value:*, adjustStartValues:Boolean = true):void;
        public function killProperties(names:Array):void;
        override public function renderTime(time:Number, suppressEvents:Boolean = false, force:Boolean = false):void;
        override public function complete(skipRender:Boolean = false, suppressEvents:Boolean = false):void;
        protected function initDispatcher():void;
        public function addEventListener(type:String, listener:Function, useCapture:Boolean = false,
                                         priority:int = 0, useWeakReference:Boolean = false):void;
        public function removeEventListener(type:String, listener:Function, useCapture:Boolean = false):void;
        public function hasEventListener(type:String):Boolean;
        public function willTrigger(type:String):Boolean;
        public function dispatchEvent(e:Event):Boolean;
        public function get currentProgress():Number;
        public function set currentProgress(n:Number):void;
        public function get totalProgress():Number;
        public function set totalProgress(n:Number):void;
        override public function set currentTime(n:Number):void;
        override public function get totalDuration():Number;
        override public function set totalDuration(n:Number):void;
        public function get timeScale():Number;
        public function set timeScale(n:Number):void;
        public function get repeat():int;
        public function set repeat(n:int):void;
        public function get repeatDelay():Number;
        public function set repeatDelay(n:Number):void;

        public static function to(target:Object, duration:Number, vars:Object):FullTween;
        public static function from(target:Object, duration:Number, vars:Object):FullTween;
        public static function fromTo(target:Object, duration:Number, fromVars:Object, toVars:Object):FullTween;
        public static function allTo(targets:Array, duration:Number, vars:Object, stagger:Number = 0,
                                     onCompleteAll:Function = null, onCompleteAllParams:Array = null):Array {
            activation {
                var onCompleteAll:Function;
                var onCompleteAllParams:Array;
                var onCompleteProxy:Function;
                var onCompleteParamsProxy:Array;
            }
            function ():void;
        }
        public static function allFrom(targets:Array, duration:Number, vars:Object, stagger:Number = 0,
                                       onCompleteAll:Function = null, onCompleteAllParams:Array = null):Array;
        public static function allFromTo(targets:Array, duration:Number, fromVars:Object, toVars:Object,
                                         stagger:Number = 0, onCompleteAll:Function = null,
                                         onCompleteAllParams:Array = null):Array;
        public static function delayedCall(delay:Number, onComplete:Function, onCompleteParams:Array = null,
                                           useFrames:Boolean = false):FullTween;
        public static function getTweensOf(target:Object):Array;
        public static function isTweening(target:Object):Boolean;
        public static function getAllTweens():Array;
        public static function killAll(complete:Boolean = false, tweens:Boolean = true,
                                       delayedCalls:Boolean = true):void;
        public static function killChildTweensOf(parent:DisplayObjectContainer, complete:Boolean = false):void;
        public static function pauseAll(tweens:Boolean = true, delayedCalls:Boolean = true):void;
        public static function resumeAll(tweens:Boolean = true, delayedCalls:Boolean = true):void;
        private static function changePause(pause:Boolean, tweens:Boolean = true, delayedCalls:Boolean = false):void;
        public static function get globalTimeScale():Number;
        public static function set globalTimeScale(n:Number):void;
    }
}
