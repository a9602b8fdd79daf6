// MouseCursorData: the images, hot spot and frame rate of a cursor content
// registers. The hot spot is kept as two numbers: a Point read is a new
// object, and changing it leaves the cursor data alone.

package zarvo.ui {
    import zarvo.display.BitmapData;
    import zarvo.geom.Point;

    public final class MouseCursorData {
        private var _data:Vector.<BitmapData>;
        private var _hotSpotX:Number = 0;
        private var _hotSpotY:Number = 0;
        private var _frameRate:Number = 0;

        public function MouseCursorData();
        public function get data():Vector.<BitmapData>;
        public function set data(value:Vector.<BitmapData>):void;
        // A new Point of the hot spot.
        public function get hotSpot():Point;
        // TypeError 2007 for null.
        public function set hotSpot(value:Point):void;
        public function get frameRate():Number;
        // A negative rate is stored as 0 (NaN as it is).
        public function set frameRate(value:Number):void;
    }
}
