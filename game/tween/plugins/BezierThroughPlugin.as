// BezierThroughPlugin ("bezierThrough"): the same, through the given points.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class BezierThroughPlugin extends BezierPlugin {
        public static const API:Number = 1;

        public function BezierThroughPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
    }
}
