// BlurFilterPlugin ("blurFilter"): tweens a blur filter.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class BlurFilterPlugin extends FilterPlugin {
        public static const API:Number = 1;
        private static var _propNames:Array;
        public function BlurFilterPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
    }
}
