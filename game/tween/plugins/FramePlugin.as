// FramePlugin ("frame"): steps a movie clip to a frame number.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;
    import zarvo.display.MovieClip;

    public class FramePlugin extends TweenPlugin {
        public static const API:Number = 1;
        public var frame:int;
        protected var _target:MovieClip;
        public function FramePlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        override public function set changeFactor(n:Number):void;
    }
}
