// FileStream: a file opened for reading its bytes. So far reading only;
// writing, updating, appending and asynchronous opening come with storage.

package zarvo.filesystem {
    import zarvo.events.EventDispatcher;
    import zarvo.utils.ByteArray;

    [native(class = "FileStreamClass", instance = "FileStreamObject", gc = "exact")]
    public class FileStream extends EventDispatcher {
        public function FileStream();
        // A null mode reads. IOError 3003 when the file does not exist.
        public native function open(file:File, fileMode:String):void;
        // Reads `length` bytes (0: all that are left) into `bytes` at
        // `offset`. EOFError 2030 when fewer are left, IOError 2029 when the
        // stream is not open.
        public native function readBytes(bytes:ByteArray, offset:uint = 0, length:uint = 0):void;
        public native function close():void;
    }
}
