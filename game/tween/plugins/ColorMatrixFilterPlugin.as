// ColorMatrixFilterPlugin ("colorMatrixFilter"): tweens the 20 numbers of a colour-matrix filter towards a matrix of brightness, contrast, hue, saturation, threshold and colorize settings.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class ColorMatrixFilterPlugin extends FilterPlugin {
        public static const API:Number = 1;
        private static var _propNames:Array;
        protected static var _idMatrix:Array;
        protected static var _lumR:Number;
        protected static var _lumG:Number;
        protected static var _lumB:Number;
        protected var _matrix:Array;
        protected var _matrixTween:EndArrayPlugin;
        public function ColorMatrixFilterPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        override public function set changeFactor(n:Number):void;
        public static function colorize(m:Array, color:Number, amount:Number = 1):Array;
        public static function setThreshold(m:Array, n:Number):Array;
        public static function setHue(m:Array, n:Number):Array;
        public static function setBrightness(m:Array, n:Number):Array;
        public static function setSaturation(m:Array, n:Number):Array;
        public static function setContrast(m:Array, n:Number):Array;
        public static function applyMatrix(m:Array, m2:Array):Array;
    }
}
