// The byte orders of ByteArray and the streams: the names the VM keeps.

package zarvo.utils {
    public final class Endian {
        public static const BIG_ENDIAN:String = "bigEndian";
        public static const LITTLE_ENDIAN:String = "littleEndian";

        public function Endian();
    }
}
