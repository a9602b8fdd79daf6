// StorageVolumeChangeEvent: a storage volume was mounted or unmounted.

package zarvo.events {
    import zarvo.filesystem.File;
    import zarvo.filesystem.StorageVolume;

    public class StorageVolumeChangeEvent extends Event {
        public static const STORAGE_VOLUME_MOUNT:String = "storageVolumeMount";
        public static const STORAGE_VOLUME_UNMOUNT:String = "storageVolumeUnmount";

        private var _rootDirectory:File = null;
        private var _volume:StorageVolume = null;

        public function StorageVolumeChangeEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                                 rootDirectory:File = null, volume:StorageVolume = null);
        override public function clone():Event;
        override public function toString():String;
        public function get rootDirectory():File;
        public function get storageVolume():StorageVolume;
    }
}
