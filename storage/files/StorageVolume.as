// StorageVolume: what describes one mounted volume: its root folder, its
// name, whether it is writable and removable, its file system and drive.
// Made as it is given: nothing is checked.

package zarvo.filesystem {
    public final class StorageVolume {
        private var _rootDir:File;
        private var _name:String;
        private var _isWritable:Boolean;
        private var _isRemovable:Boolean;
        private var _fileSystemType:String;
        private var _drive:String;

        public function StorageVolume(rootDirPath:File, name:String, writable:Boolean, removable:Boolean,
                                      fileSysType:String, drive:String);
        public function get rootDirectory():File;
        public function get name():String;
        public function get isWritable():Boolean;
        public function get isRemovable():Boolean;
        public function get fileSystemType():String;
        public function get drive():String;
    }
}
