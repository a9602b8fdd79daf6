// URLStream: one URL fetched, its bytes readable as they arrive. `load`
// starts the transfer at the next frame step; "open", "progress",
// "httpStatus" and "complete" (or "ioError", "securityError") follow.
// Reads raise IOError 2029 without a load, EOFError 2030 past the bytes
// received.

package zarvo.net {
    import zarvo.events.EventDispatcher;
    import zarvo.utils.ByteArray;
    import zarvo.utils.IDataInput;

    [native(class = "URLStreamClass", instance = "URLStreamObject", gc = "exact")]
    public class URLStream extends EventDispatcher implements IDataInput {
        public function URLStream();

        public native function load(request:URLRequest):void;
        public native function close():void;
        public native function get connected():Boolean;
        public native function get bytesAvailable():uint;
        public native function readBytes(bytes:ByteArray, offset:uint = 0, length:uint = 0):void;
        public native function readBoolean():Boolean;
        public native function readByte():int;
        public native function readUnsignedByte():uint;
        public native function readShort():int;
        public native function readUnsignedShort():uint;
        public native function readInt():int;
        public native function readUnsignedInt():uint;
        public native function readFloat():Number;
        public native function readDouble():Number;
        public native function readMultiByte(length:uint, charSet:String):String;
        public native function readUTF():String;
        public native function readUTFBytes(length:uint):String;
        public native function readObject():*;
        public native function get objectEncoding():uint;
        // 0 or 3, else ArgumentError 2008.
        public native function set objectEncoding(version:uint):void;
        public native function get endian():String;
        // "bigEndian" or "littleEndian", else ArgumentError 2008.
        public native function set endian(type:String):void;
        public native function get diskCacheEnabled():Boolean;
        // Always 0.
        public function get position():Number;
        public function set position(offset:Number):void;
        public function get length():Number;
        public function stop():void;
    }
}
