// TintPlugin ("tint"): tints a display object towards a solid colour, or back to none.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class TintPlugin extends TweenPlugin {
        public static const API:Number = 1;
        protected static var _props:Array;
        // The display object's transform (a zarvo.geom.Transform once declared).
        protected var _transform:Object;
        public function TintPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        public function init(start:Object, end:Object):void;
        override public function set changeFactor(n:Number):void;
    }
}
