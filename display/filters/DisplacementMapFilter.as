// DisplacementMapFilter: pixels moved by the colours of a map bitmap. Not
// built yet: making one raises Error 1001.

package zarvo.filters {
    import zarvo.geom.Point;

    public final class DisplacementMapFilter extends BitmapFilter {
        public function DisplacementMapFilter(mapBitmap:Object = null, mapPoint:Point = null,
                                              componentX:uint = 0, componentY:uint = 0, scaleX:Number = 0,
                                              scaleY:Number = 0, mode:String = "wrap", color:uint = 0,
                                              alpha:Number = 0);
    }
}
