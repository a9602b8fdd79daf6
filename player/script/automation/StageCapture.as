// StageCapture: a test tool's capture of the stage into bitmaps. There is
// no such tool here: nothing is captured, every setting is dropped and
// every getter answers null.

package zarvo.automation {
    import zarvo.display.BitmapData;
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Rectangle;

    public class StageCapture extends EventDispatcher {
        // super(null);
        public function StageCapture();
        public function capture(type:String):void;
        public function cancel():void;
        public function get fileNameBase():String;
        public function set fileNameBase(value:String):void;
        public function get clipRect():Rectangle;
        public function set clipRect(value:Rectangle):void;
        public function get captureSource():String;
        public function set captureSource(value:String):void;
        public function get captureBitmapData():BitmapData;
    }
}
