// FileListEvent: a list of files: a directory's listing, or the files a
// user selected.

package zarvo.events {
    [API(661)]
    public class FileListEvent extends Event {
        public static const DIRECTORY_LISTING:String = "directoryListing";
        public static const SELECT_MULTIPLE:String = "selectMultiple";

        public var files:Array;

        public function FileListEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                      files:Array = null);
    }
}
