// MouseCursorData: the images and hot spot of a registered cursor. Its
// accessors come with the cursor images; here it is declared only.

package zarvo.ui {
    import zarvo.display.BitmapData;
    import zarvo.geom.Point;

    public final class MouseCursorData {
        public function MouseCursorData();
        public function get data():Vector.<BitmapData>;
        public function set data(value:Vector.<BitmapData>):void;
        public function get hotSpot():Point;
        public function set hotSpot(value:Point):void;
        public function get frameRate():Number;
        public function set frameRate(value:Number):void;
    }
}
