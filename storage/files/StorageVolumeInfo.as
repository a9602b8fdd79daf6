// StorageVolumeInfo: the service that lists and watches mounted volumes.
// The phone offers none: it is not supported, there is no instance, and no
// volume is ever mounted or unmounted.

package zarvo.filesystem {
    import zarvo.events.EventDispatcher;

    public final class StorageVolumeInfo extends EventDispatcher {
        public function StorageVolumeInfo();
        // false
        public static function get isSupported():Boolean;
        // null
        public static function get storageVolumeInfo():StorageVolumeInfo;
        // null
        public function getStorageVolumes():Vector.<StorageVolume>;
    }
}
