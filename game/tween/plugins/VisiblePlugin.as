// VisiblePlugin ("visible"): sets visible at the end of the tween (at its start for one that runs backwards).

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class VisiblePlugin extends TweenPlugin {
        public static const API:Number = 1;
        protected var _target:Object;
        protected var _tween:SimpleTween;
        protected var _visible:Boolean;
        protected var _initVal:Boolean;
        protected var _progress:int;
        public function VisiblePlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        override public function set changeFactor(n:Number):void;
    }
}
