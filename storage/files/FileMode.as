// The modes of a FileStream, compared as exact texts.

package zarvo.filesystem {
    public class FileMode {
        public static const READ:String = "read";
        public static const WRITE:String = "write";
        public static const UPDATE:String = "update";
        public static const APPEND:String = "append";

        public function FileMode();
    }
}
