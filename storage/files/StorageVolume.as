// StorageVolume: a mounted storage volume. Declared so that events can name
// it; making one raises Error 1001 until storage volumes are built.

package zarvo.filesystem {
    public class StorageVolume {
        public function StorageVolume();
    }
}
