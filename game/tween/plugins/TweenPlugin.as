// TweenPlugin: the base of the plugins, each of which takes over one special
// property name of a tween's vars. It keeps numeric sub-tweens and applies
// them, drops them when other tweens overwrite their names, registers plugin
// classes and relays the tween's plugin events.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;

    public class TweenPlugin {
        public static const VERSION:Number = 1.4;
        public static const API:Number = 1;

        public var propName:String;
        public var overwriteProps:Array;
        public var round:Boolean;
        public var priority:int;
        public var activeDisable:Boolean;
        public var onInitAllProps:Function;
        public var onComplete:Function;
        public var onEnable:Function;
        public var onDisable:Function;
        protected var _tweens:Array;
        protected var _changeFactor:Number = 0;

        public function TweenPlugin();
        public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        protected function addTween(object:Object, propName:String, start:Number, end:*, overwriteProp:String = null):void;
        protected function updateTweens(changeFactor:Number):void;
        public function get changeFactor():Number;
        public function set changeFactor(n:Number):void;
        public function killProps(lookup:Object):void;
        public static final function activate(plugins:Array):Boolean;
        private static final function onTweenEvent(type:String, tween:SimpleTween):Boolean;
    }
}
