// Where a banner stands on the screen: LEFT, RIGHT and CENTER across, TOP,
// BOTTOM and CENTER down.

package com.lanternplay.nativeextensions {
    public class AdNetAlignment {
        public static const TOP:String = "TOP";
        public static const BOTTOM:String = "BOTTOM";
        public static const LEFT:String = "LEFT";
        public static const RIGHT:String = "RIGHT";
        public static const CENTER:String = "CENTER";
        public function AdNetAlignment();
    }
}
