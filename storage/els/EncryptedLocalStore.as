// EncryptedLocalStore: small named byte items kept in protected storage
// (the keychain), surviving restarts and staying on the device. Names and
// data are checked here; the natives answer result codes that
// processErrorCode turns into errors.

package zarvo.data {
    import zarvo.utils.ByteArray;

    [native(class = "EncryptedLocalStoreClass")]
    public final class EncryptedLocalStore {
        private static const ENCRYPTEDLOCALSTORE_DATABASE_ACCESS_ERROR:int = 1;
        private static const ENCRYPTEDLOCALSTORE_INTERNAL_ERROR:int = 2;
        private static const ENCRYPTEDLOCALSTORE_OUTOFMEMORY_ERROR:int = 3;
        private static const ENCRYPTEDLOCALSTORE_PUBLISHERIDERROR_SIGINVALID:int = 4;
        private static const ENCRYPTEDLOCALSTORE_PUBLISHERIDERROR_PASSEDIN_PUBID:int = 5;
        private static const ENCRYPTEDLOCALSTORE_APPHASH_COMPUTATION_ERROR:int = 6;
        private static const ENCRYPTEDLOCALSTORE_APPHASH_CHECK_ERROR:int = 7;
        private static const ENCRYPTEDLOCALSTORE_NOT_SUPPORTED_ERROR:int = 8;
        private static const ENCRYPTEDLOCALSTORE_VERSION_MISMATCH:int = 9;

        public function EncryptedLocalStore();
        public static native function get isSupported():Boolean;
        // ArgumentError 2007 for a null name or data, 2085 for an empty name.
        public static function setItem(name:String, data:ByteArray, stronglyBound:Boolean = false):void;
        // Null for a missing or empty item.
        public static function getItem(name:String):ByteArray;
        public static function removeItem(name:String):void;
        public static function reset():void;

        private static function checkName(name:String):void;
        private static function processErrorCode(code:uint):void;
        private static native function setItemNative(name:String, data:ByteArray, stronglyBound:Boolean):uint;
        private static native function getItemNative(name:String, data:ByteArray):uint;
        private static native function removeItemNative(name:String):uint;
        private static native function resetNative():uint;
    }
}
