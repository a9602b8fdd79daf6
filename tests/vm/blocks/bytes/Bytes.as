package bytes {
    import zarvo.utils.ByteArray;
    import zarvo.concurrent.Mutex;

    // A new byte array, little-endian when asked, after one write:
    // kind 0 writeShort(0x1234), 1 writeInt(-2), 2 writeDouble(1.5),
    // 3 writeFloat(0.1), 4 writeUTF("ab").
    public function written(kind:int, littleEndian:Boolean):ByteArray;
    // var b:ByteArray = new ByteArray(); b[index] = value; return b;
    public function storedAt(index:int, value:int):ByteArray;
    // b[index]
    public function byteAt(b:ByteArray, index:int):*;
    // b.readInt()
    public function readIntOf(b:ByteArray):int;
    // A new byte array holding the UTF-8 of `text`, compressed with
    // `algorithm`.
    public function compressedText(text:String, algorithm:String):ByteArray;
    // b.uncompress(algorithm); return b.toString();
    public function uncompressedText(b:ByteArray, algorithm:String):String;
    // b.length = length
    public function resize(b:ByteArray, length:uint):void;
    // casi32(address, expected, newValue) on this code's domain memory.
    public function swapWord(address:int, expected:int, newValue:int):int;
    // Mutex.isSupported
    public function mutexSupported():Boolean;
    // new Mutex()
    public function newMutex():Mutex;
}
