// ShaderEvent: a shader job finished, with what it wrote into: a bitmap, a
// byte array or a vector of numbers.

package zarvo.events {
    import zarvo.display.BitmapData;
    import zarvo.utils.ByteArray;

    [API(662)]
    public class ShaderEvent extends Event {
        public static const COMPLETE:String = "complete";

        private var m_bitmapData:BitmapData;
        private var m_byteArray:ByteArray;
        private var m_vector:Vector.<Number>;

        public function ShaderEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                    bitmapData:BitmapData = null, byteArray:ByteArray = null,
                                    vector:Vector.<Number> = null);
        override public function clone():Event;
        override public function toString():String;
        public function get bitmapData():BitmapData;
        public function set bitmapData(value:BitmapData):void;
        public function get byteArray():ByteArray;
        public function set byteArray(value:ByteArray):void;
        public function get vector():Vector.<Number>;
        public function set vector(value:Vector.<Number>):void;
    }
}
