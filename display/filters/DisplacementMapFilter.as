// DisplacementMapFilter: pixels moved by the colours of a map bitmap.

package zarvo.filters {
    import zarvo.display.BitmapData;
    import zarvo.geom.Point;

    [native(class = "DisplacementMapFilterClass", instance = "DisplacementMapFilterObject", gc = "exact")]
    public final class DisplacementMapFilter extends BitmapFilter {
        public function DisplacementMapFilter(mapBitmap:BitmapData = null, mapPoint:Point = null,
                                              componentX:uint = 0, componentY:uint = 0, scaleX:Number = 0,
                                              scaleY:Number = 0, mode:String = "wrap", color:uint = 0,
                                              alpha:Number = 0);
        override public function clone():BitmapFilter;
        // A new BitmapData over the map's pixels at every read; null
        // without a map.
        public native function get mapBitmap():BitmapData;
        public native function set mapBitmap(value:BitmapData):void;
        // Whole pixels.
        public native function get mapPoint():Point;
        public native function set mapPoint(value:Point):void;
        public native function get componentX():uint;
        public native function set componentX(value:uint):void;
        public native function get componentY():uint;
        public native function set componentY(value:uint):void;
        // -65535..65535.
        public native function get scaleX():Number;
        public native function set scaleX(value:Number):void;
        public native function get scaleY():Number;
        public native function set scaleY(value:Number):void;
        // "wrap", "clamp", "ignore" or "color".
        public native function get mode():String;
        public native function set mode(value:String):void;
        // The colour of fetches outside the object in "color" mode.
        public native function get color():uint;
        public native function set color(value:uint):void;
        public native function get alpha():Number;
        public native function set alpha(value:Number):void;
    }
}
