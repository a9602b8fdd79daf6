// BezierPlugin ("bezier"): moves properties along quadratic Bezier segments whose points are control points.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class BezierPlugin extends TweenPlugin {
        public static const API:Number = 1;
        protected static const _RAD2DEG:Number = 57.29577951308232;
        protected var _target:Object;
        protected var _orientData:Array;
        protected var _orient:Boolean;
        protected var _future:Object;
        protected var _beziers:Object;
        public function BezierPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        protected function init(tween:SimpleTween, beziers:Array, through:Boolean):void;
        override public function killProps(lookup:Object):void;
        override public function set changeFactor(n:Number):void;
        public static function parseBeziers(props:Object, through:Boolean = false):Object;
    }
}
