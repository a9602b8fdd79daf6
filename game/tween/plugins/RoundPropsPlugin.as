// RoundPropsPlugin ("roundProps"): makes the tweens of the named properties write whole numbers.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class RoundPropsPlugin extends TweenPlugin {
        public static const API:Number = 1;
        protected var _tween:SimpleTween;
        public function RoundPropsPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        protected function _initAllProps():void;
        protected function _removePropTween(propTween:PropTween):void;
        public function add(object:Object, propName:String, start:Number, change:Number):void;
    }
}
