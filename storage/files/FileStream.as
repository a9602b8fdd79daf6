// FileStream: a file opened for reading, writing, updating or appending, read
// and written with the typed reads and writes of the byte streams, at once
// (open) or through a worker that reads ahead and writes behind (openAsync).

package zarvo.filesystem {
    import zarvo.events.EventDispatcher;
    import zarvo.utils.ByteArray;

    [native(class = "FileStreamClass", instance = "FileStreamObject", gc = "exact")]
    public class FileStream extends EventDispatcher {
        public function FileStream();
        // A null mode reads; the others are FileMode's ("write" truncates,
        // "update" reads and writes, "append" writes at the end); any other
        // text is ArgumentError 2004. IOError with the file system's error
        // (3003 for a missing file to read).
        public native function open(file:File, fileMode:String):void;
        // The same checks; then a worker opens the file, reads ahead
        // ("progress", "complete" at the end) and writes what is written
        // ("outputProgress"); after close, once every write is done,
        // "close". A file error is one "ioError" and ends the stream.
        public native function openAsync(file:File, fileMode:String):void;
        public native function close():void;
        // Setting it in append mode: IllegalOperationError 2037; negative or
        // NaN: ArgumentError 2006.
        public native function get position():Number;
        public native function set position(value:Number):void;
        // Cuts the file at the position.
        public native function truncate():void;
        // How many bytes an asynchronous stream reads ahead (Infinity:
        // the whole file, the default); negative or NaN: ArgumentError 2006.
        public native function get readAhead():Number;
        public native function set readAhead(value:Number):void;

        // "bigEndian" or "littleEndian" (ArgumentError 2008 naming "type"
        // for anything else).
        public native function get endian():String;
        public native function set endian(type:String):void;
        // 0 or 3 (ArgumentError 2008 naming "objectEncoding").
        public native function get objectEncoding():uint;
        public native function set objectEncoding(version:uint):void;

        // ---- Reads: IOError 2029 unless open for reading; EOFError 2030,
        // the position kept, when fewer bytes are left ----
        public native function get bytesAvailable():uint;
        // Reads `length` bytes (0: all that are left) into `bytes` at
        // `offset`.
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

        // ---- Writes: IOError 2029 unless open for writing; a write the
        // file system refuses is an IOError with its error (3004 when the
        // volume is full) ----
        public native function writeBytes(bytes:ByteArray, offset:uint = 0, length:uint = 0):void;
        public native function writeBoolean(value:Boolean):void;
        public native function writeByte(value:int):void;
        public native function writeShort(value:int):void;
        public native function writeInt(value:int):void;
        public native function writeUnsignedInt(value:uint):void;
        public native function writeFloat(value:Number):void;
        public native function writeDouble(value:Number):void;
        public native function writeMultiByte(value:String, charSet:String):void;
        public native function writeUTF(value:String):void;
        public native function writeUTFBytes(value:String):void;
    }
}
