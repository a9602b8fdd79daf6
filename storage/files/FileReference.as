// FileReference: a file of the user's, or (through File) one code named:
// its name and what the file system tells of it. Its transfers and dialogs
// are not built yet.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    [native(class = "FileReferenceClass", instance = "FileReferenceObject", gc = "exact")]
    public class FileReference extends EventDispatcher {
        public function FileReference();
        // IllegalOperationError 2037 without a file.
        public native function get name():String;
        // IOError 2038 past 2^53 - 1 bytes.
        public native function get size():Number;
        public native function get type():String;
        public native function get creationDate():Date;
        public native function get modificationDate():Date;
    }
}
