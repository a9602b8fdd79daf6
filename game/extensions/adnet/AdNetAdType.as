// The ad sizes, and the pixel size of each on this device; BaseAdRect holds
// their sizes at 160 dots per inch.

package com.lanternplay.nativeextensions {
    import zarvo.geom.Rectangle;

    public class AdNetAdType {
        public static const BANNER:String = "BANNER";
        public static const IAB_MRECT:String = "IAB_MRECT";
        public static const IAB_BANNER:String = "IAB_BANNER";
        public static const IAB_LEADERBOARD:String = "IAB_LEADERBOARD";
        public function AdNetAdType();
        // ArgumentError for a name that is no ad type.
        public static function getPixelSize(adType:String):Rectangle;
        private static function assert(condition:Boolean, reason:String):Boolean;
        private static function assertArgs(val:String, options:Array, reason:String):Boolean;
        private static function oneOf(val:String, options:Array):Boolean;
    }

    internal class BaseAdRect {
        public static const BANNER:Rectangle;
        public static const IAB_MRECT:Rectangle;
        public static const IAB_BANNER:Rectangle;
        public static const IAB_LEADERBOARD:Rectangle;
        public function BaseAdRect();
    }
}
