// ShortRotationPlugin ("shortRotation"): turns rotation properties the shortest way.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class ShortRotationPlugin extends TweenPlugin {
        public static const API:Number = 1;

        public function ShortRotationPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        public function initRotation(target:Object, propName:String, start:Number, end:Number, useRadians:Boolean = false):void;
    }
}
