// DropShadowFilterPlugin ("dropShadowFilter"): tweens a drop-shadow filter.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class DropShadowFilterPlugin extends FilterPlugin {
        public static const API:Number = 1;
        private static var _propNames:Array;
        public function DropShadowFilterPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
    }
}
