// AutoAlphaPlugin ("autoAlpha"): tweens alpha and shows the target only while its alpha is not 0.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class AutoAlphaPlugin extends TweenPlugin {
        public static const API:Number = 1;
        protected var _target:Object;
        protected var _ignoreVisible:Boolean;
        public function AutoAlphaPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        override public function killProps(lookup:Object):void;
        override public function set changeFactor(n:Number):void;
    }
}
