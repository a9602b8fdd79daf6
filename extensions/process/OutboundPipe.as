// OutboundPipe: a process's standard input as script writes it. Each write
// call is one write job (and one "standardInputProgress" event); writing
// when the process is not running raises IllegalOperationError 3212. Only a
// NativeProcess makes one.

package zarvo.desktop {
    import zarvo.utils.ByteArray;
    import zarvo.utils.IDataOutput;

    [native(class = "OutboundPipeClass", instance = "OutboundPipeObject", gc = "exact")]
    internal final class OutboundPipe implements IDataOutput {
        public function OutboundPipe();
        // A zero length writes the rest of the array from the offset.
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
        public native function writeObject(object:*):void;
        public native function get objectEncoding():uint;
        public native function set objectEncoding(version:uint):void;
        public native function get endian():String;
        public native function set endian(type:String):void;
    }
}
