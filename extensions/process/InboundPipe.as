// InboundPipe: a process's standard output or error as script reads it.
// Bytes wait in the pipe's buffer (32768 bytes while the process runs);
// a read with nothing buffered on a process that is not running raises
// IllegalOperationError 3212, and a read of more than is buffered EOFError
// 2030. Only a NativeProcess makes one.

package zarvo.desktop {
    import zarvo.utils.ByteArray;
    import zarvo.utils.IDataInput;

    [native(class = "InboundPipeClass", instance = "InboundPipeObject", gc = "exact")]
    internal final class InboundPipe implements IDataInput {
        public function InboundPipe();
        // A zero length reads every buffered byte.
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
        public native function get bytesAvailable():uint;
        public native function readObject():*;
        public native function get objectEncoding():uint;
        public native function set objectEncoding(version:uint):void;
        public native function get endian():String;
        public native function set endian(type:String):void;
    }
}
