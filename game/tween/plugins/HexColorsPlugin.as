// HexColorsPlugin ("hexColors"): tweens packed 0xRRGGBB colours channel by channel.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class HexColorsPlugin extends TweenPlugin {
        public static const API:Number = 1;
        protected var _colors:Array;
        public function HexColorsPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        public function initColor(target:Object, propName:String, start:uint, end:uint):void;
        override public function killProps(lookup:Object):void;
        override public function set changeFactor(n:Number):void;
    }
}
