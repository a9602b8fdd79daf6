// OverwriteManager: the default overwrite mode of all tweens, and which
// tweens of a target lose channels when another one of it starts.

package com.tweening {
    import com.tweening.core.TweenCore;

    public final class OverwriteManager {
        public static const version:Number = 6.1;
        public static const NONE:int = 0;
        public static const ALL_IMMEDIATE:int = 1;
        public static const AUTO:int = 2;
        public static const CONCURRENT:int = 3;
        public static const ALL_ONSTART:int = 4;
        public static const PREEXISTING:int = 5;
        public static var mode:int;
        public static var enabled:Boolean;

        public function OverwriteManager();
        public static function init(defaultMode:int = 2):int;
        public static function manageOverwrites(tween:SimpleTween, props:Object, targetTweens:Array, mode:int):Boolean;
        public static function getGlobalPaused(tween:TweenCore):Boolean;
    }
}
