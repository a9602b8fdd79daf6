// TintPlugin ("tint"): tints a display object towards a solid colour, or back to none.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;
    import zarvo.geom.ColorTransform;
    import zarvo.geom.Transform;

    public class TintPlugin extends TweenPlugin {
        public static const API:Number = 1;
        protected static var _props:Array;
        protected var _transform:Transform;
        public function TintPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        public function init(start:ColorTransform, end:ColorTransform):void;
        override public function set changeFactor(n:Number):void;
    }
}
