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

        // ---- What the file system holds (each asks the read check) ----
        public native function get exists():Boolean;
        public native function get isDirectory():Boolean;
        // A name beginning with "."; false for a missing file.
        public native function get isHidden():Boolean;
        // No packages here: always false.
        public native function get isPackage():Boolean;
        public native function get isSymbolicLink():Boolean;
        // The free bytes of the volume; 0 when the system tells none.
        public native function get spaceAvailable():Number;

        // ---- Operations at once: IOError with the file system's error ----
        // With every missing folder above it.
        public native function createDirectory():void;
        public native function deleteFile():void;
        // A folder that is not empty is refused (3010) without
        // deleteDirectoryContents; a tree goes without following its links.
        public native function deleteDirectory(deleteDirectoryContents:Boolean = false):void;
        // Onto the item itself or a folder holding it: IOError 3014. An
        // existing destination is replaced only with overwrite.
        public native function copyTo(newLocation:FileReference, overwrite:Boolean = false):void;
        public native function moveTo(newLocation:FileReference, overwrite:Boolean = false):void;
        // There is no trash: the item is deleted.
        public native function moveToTrash():void;
        // The entries as Files of this File's folder marks; IOError 3003 for
        // a missing path, 3007 for a file.
        public native function getDirectoryListing():Array;

        // ---- The same on the player's file job worker: "complete",
        // "directoryListing" or "ioError" follow; one at a time
        // (IllegalOperationError 2037) ----
        public native function deleteFileAsync():void;
        public native function deleteDirectoryAsync(deleteDirectoryContents:Boolean = false):void;
        public native function copyToAsync(newLocation:FileReference, overwrite:Boolean = false):void;
        public native function moveToAsync(newLocation:FileReference, overwrite:Boolean = false):void;
        public native function moveToTrashAsync():void;
        // A path that is no folder lists nothing.
        public native function getDirectoryListingAsync():void;

        // ---- What the phone keeps about an item ----
        // No icons here: null (the read check first).
        public native function get icon():Object;
        // Whether device backups leave the item out: the item's mark while
        // it exists, else the value set last (createDirectory applies it).
        public native function get preventBackup():Boolean;
        public native function set preventBackup(value:Boolean):void;
        // Whether the file came from a download: no system here keeps it,
        // so false; setting it changes nothing (the read check first).
        public native function get downloaded():Boolean;
        public native function set downloaded(value:Boolean):void;
        // The phone opens no file with another application: after the
        // checks (IllegalOperationError 3000 inside the application's
        // folder, IOError 3003 for a missing file), IOError 2038.
        public native function openWithDefaultApplication():void;

        // ---- No file dialogs here: "ioError" 3230 at once ----
        public native function browseForOpen(title:String, typeFilter:Array = null):void;
        public native function browseForOpenMultiple(title:String, typeFilter:Array = null):void;
        public native function browseForSave(title:String):void;
        public native function browseForDirectory(title:String):void;

        // A new file or folder in the system's temporary folder (the
        // privilege "fileWrite"); IllegalOperationError 2014 when none is
        // made.
        public static native function createTempFile():File;
        public static native function createTempDirectory():File;
        // The privilege "fileRead": the one root, "/".
        public static native function getRootDirectories():Array;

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
