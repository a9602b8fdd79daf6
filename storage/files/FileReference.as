// FileReference: a file of the user's, or (through File) one code named:
// its name, what the file system tells of it, and its transfers. This
// platform downloads nothing and shows no file dialogs (a browse or save
// ends in "cancel"); a load reads the file in chunks; uploads are not built
// yet.

package zarvo.net {
    import zarvo.events.EventDispatcher;
    import zarvo.utils.ByteArray;

    [native(class = "FileReferenceClass", instance = "FileReferenceObject", gc = "exact")]
    public class FileReference extends EventDispatcher {
        private static const kInvalidParamError:int = 2004;
        private static const kNullPointerError:int = 2007;
        private static const kInvalidCallError:int = 2037;
        private static const kLocalSecurityError:int = 2028;

        public function FileReference();
        // Nothing to ensure in this build.
        private static native function _ensureIsRootPlayer():void;
        // IllegalOperationError 2037 without a file.
        public native function get name():String;
        // IOError 2038 past 2^53 - 1 bytes.
        public native function get size():Number;
        public native function get type():String;
        public native function get creationDate():Date;
        public native function get modificationDate():Date;
        // Only one transfer at a time: IllegalOperationError 2174.
        public native function upload(request:URLRequest, uploadDataFieldName:String = "Filedata",
                                      testUpload:Boolean = false):void;
        public native function uploadUnencoded(request:URLRequest):void;
        public native function download(request:URLRequest, defaultFileName:String = null):void;
        public native function cancel():void;
        // Only upon a user action (IllegalOperationError 2176).
        public native function browse(typeFilter:Array = null):Boolean;
        // _load(new ByteArray());
        public function load():void;
        // A copy of a ByteArray, the markup of XML, the UTF-8 bytes of the
        // text of anything else; ArgumentError "data" for null or a value
        // without a text.
        public function save(data:*, defaultFileName:String = null):void;
        // The name's text after its last ".", "" when it ends with one, null
        // without a dot.
        public function get extension():String;
        private native function _load(data:ByteArray):void;
        private native function _save(data:ByteArray, defaultFileName:String):void;
        // What a load read; null until it is complete.
        public native function get data():ByteArray;
    }
}
