// FilterPlugin: the base of the filter plugins: finds or installs one filter of a class in the target's filters, tweens it and writes the list back.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;
    import zarvo.filters.BitmapFilter;

    public class FilterPlugin extends TweenPlugin {
        public static const API:Number = 1;
        public static const VERSION:Number = 2.03;
        protected var _target:Object;
        protected var _type:Class;
        protected var _filter:BitmapFilter;
        protected var _index:int;
        protected var _remove:Boolean;
        public function FilterPlugin();
        protected function initFilter(props:Object, defaultFilter:BitmapFilter, propNames:Array):void;
        public function onCompleteTween():void;
        override public function set changeFactor(n:Number):void;
    }
}
