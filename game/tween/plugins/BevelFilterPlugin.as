// BevelFilterPlugin ("bevelFilter"): tweens a bevel filter.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class BevelFilterPlugin extends FilterPlugin {
        public static const API:Number = 1;
        private static var _propNames:Array;
        public function BevelFilterPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
    }
}
