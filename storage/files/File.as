// File: a file or folder by its native path, also read and written as a URL:
// "app:/" names the application's folder, "app-storage:/" its storage
// folder and "file:" any path. So far the two forms of its path and the
// file's size; the path arithmetic, the folders and the file operations come
// with storage.

package zarvo.filesystem {
    import zarvo.net.FileReference;

    [native(class = "FileClass", instance = "FileObject", gc = "exact")]
    public class File extends FileReference {
        static initializer {
            function ():String;
        }
        // A URL of one of the three schemes sets `url`, any other text
        // `nativePath`.
        // The path separator of this platform, and the line ending of its
        // text files, which follows from it.
        private static const _separator:String;
        private static const _lineEnding:String;

        public function File(path:String = null);
        public static function get separator():String;
        public static function get lineEnding():String;
        // ArgumentError 2007 for null, 2004 for a relative path.
        public native function set nativePath(value:String):void;
        public native function get nativePath():String;
        // ArgumentError 2007 for null, 2004 for another scheme.
        public native function set url(value:String):void;
        public native function get url():String;
        // The size in bytes after following links; IOError 3003 when nothing
        // is there.
        public native function get size():Number;
    }
}
