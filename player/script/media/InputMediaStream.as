// InputMediaStream: the bytes of a picked or photographed image, read as
// they are encoded. Streams the engine makes have a reader behind them; one
// made with `new` has none, so open and close do nothing and every read
// raises IOError 2029. Reads raise IOError 2029 until the image has been
// encoded, EOFError 2030 past the bytes released so far.

package zarvo.media {
    import zarvo.events.EventDispatcher;
    import zarvo.utils.ByteArray;
    import zarvo.utils.IDataInput;

    [Event(name = "complete", type = "zarvo.events.Event")]
    [Event(name = "progress", type = "zarvo.events.ProgressEvent")]
    [Event(name = "ioError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "close", type = "zarvo.events.Event")]
    [native(class = "InputMediaStreamClass", instance = "InputMediaStreamObject", gc = "exact")]
    public class InputMediaStream extends EventDispatcher implements IDataInput {
        // super();
        public function InputMediaStream();

        public native function open():void;
        public native function close():void;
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
    }
}
