// File: a file or folder by its native path, also read and written as a URL:
// "app:/" names the application's folder, "app-storage:/" its storage
// folder and "file:" any path. Every File carries access flags and a red
// line (kept by its file reference) that its natives check before they
// touch the file system.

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

        // Code of a domain without the privilege "file" cannot make one.
        public function File(path:String = null);
        public static function get separator():String;
        public static function get lineEnding():String;
        // ArgumentError 2007 for null, 2004 for a relative path.
        public native function set nativePath(value:String):void;
        // The privilege "filePathAccess"; IllegalOperationError 2037 without
        // a path.
        public native function get nativePath():String;
        // ArgumentError 2007 for null, 2004 for another scheme.
        public native function set url(value:String):void;
        public native function get url():String;

        // An absolute path gives a plain File; a relative one is walked from
        // this File and stays inside the folder its red line marks.
        // ArgumentError 2007 for null.
        public native function resolvePath(path:String):File;
        // The path of `ref` from this File: null when it is not inside it
        // (without `useDotDot`) or the two Files belong to different
        // folders.
        public native function getRelativePath(ref:FileReference, useDotDot:Boolean = false):String;
        // Null at the top of the file system or of the File's folder.
        public native function get parent():File;
        public native function canonicalize():void;
        public native function clone():File;

        // The application's folders, a new File on every read.
        public static native function get userDirectory():File;
        public static native function get documentsDirectory():File;
        public static native function get desktopDirectory():File;
        public static native function get cacheDirectory():File;
        public static native function get applicationDirectory():File;
        public static native function get applicationStorageDirectory():File;

        private native function _setFileInfo(path:String, flags:uint, redline:uint):void;

        // The checks and state of any file reference.
        private static native function _checkAccessFor(fileReference:FileReference):void;
        private static native function _checkPathAccessFor(fileReference:FileReference):void;
        private static native function _checkUpdateFor(fileReference:FileReference):void;
        private static native function _getFlagsFor(fileReference:FileReference):uint;
        private static native function _getRedlineFor(fileReference:FileReference):uint;
        private static native function _getNativePathFor(fileReference:FileReference):String;
        private static native function _getNativePath(fileReference:FileReference):String;
    }
}
