// ProductManager: downloads and launches of the maker's products. Nothing
// can be installed or downloaded here: it reports no product installed and
// refuses every download and upgrade.

package korva.utils {
    import zarvo.events.EventDispatcher;

    [native(class = "ProductManagerClass", instance = "ProductManagerObject", gc = "exact")]
    [Event(name = "error", type = "zarvo.events.ErrorEvent")]
    [Event(name = "networkError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "diskError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "verifyError", type = "zarvo.events.IOErrorEvent")]
    public class ProductManager extends EventDispatcher {
        public function ProductManager(name:String = null, shared:Boolean = false);
        private native function ctor(name:String, shared:Boolean):void;

        public static native function get isAllowed():Boolean;
        public native function get running():Boolean;
        public native function get installed():Boolean;
        public native function get installedVersion():String;
        public native function launch(arguments:String = null):Boolean;
        public native function doDownload(caption:String, fileName:String):Boolean;
        public native function doSelfUpgrade(os:String):Boolean;
    }
}
