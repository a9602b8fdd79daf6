// EndArrayPlugin ("endArray"): tweens every number of an array towards the
// numbers of an end array, in place.

package com.tweening.plugins {
    import com.tweening.SimpleTween;

    public class EndArrayPlugin extends TweenPlugin {
        public static const API:Number = 1;
        protected var _a:Array;
        protected var _info:Array;

        public function EndArrayPlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        public function init(start:Array, end:Array):void;
        override public function set changeFactor(n:Number):void;
    }
}

package com.tweening.plugins {
    // One number of the array: its index, start and change.
    internal final class ArrayTweenInfo {
        public var index:uint;
        public var start:Number;
        public var change:Number;

        public function ArrayTweenInfo(index:uint, start:Number, change:Number);
    }
}
