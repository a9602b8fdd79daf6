// ColorTransformPlugin ("colorTransform"): tweens any colour-transform value, with the tint, tint amount, exposure and brightness shorthands.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class ColorTransformPlugin extends TintPlugin {
        public static const API:Number = 1;

        public function ColorTransformPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
    }
}
