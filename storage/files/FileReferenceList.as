// FileReferenceList: the files the user chose in a dialog of several files.
// This platform shows no file dialogs: a browse ends in "cancel".

package zarvo.net {
    import zarvo.events.EventDispatcher;

    [native(class = "FileReferenceListClass", instance = "FileReferenceListObject", gc = "exact")]
    public class FileReferenceList extends EventDispatcher {
        public function FileReferenceList();
        // Null before the first browse, then the files it chose.
        public native function get fileList():Array;
        // Only upon a user action (IllegalOperationError 2176), one dialog
        // at a time (2041).
        public native function browse(typeFilter:Array = null):Boolean;
    }
}
