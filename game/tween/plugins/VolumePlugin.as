// VolumePlugin ("volume"): tweens the volume of the target's sound transform.

package com.tweening.plugins {
    import com.tweening.SimpleTween;
    import com.tweening.core.PropTween;
    import zarvo.media.SoundTransform;

    public class VolumePlugin extends TweenPlugin {
        public static const API:Number = 1;
        protected var _target:Object;
        protected var _st:SoundTransform;
        public function VolumePlugin();
        override public function onInitTween(target:Object, value:*, tween:SimpleTween):Boolean;
        override public function set changeFactor(n:Number):void;
    }
}
