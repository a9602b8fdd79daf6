// ContextMenu: the menu of an interactive object's context. Not supported
// on this platform: inert like NativeMenu, with option records made anew
// on every read.

package zarvo.ui {
    import zarvo.display.NativeMenu;
    import zarvo.net.URLRequest;

    [native(class = "ContextMenuClass", instance = "ContextMenuObject", gc = "exact")]
    public final class ContextMenu extends NativeMenu {
        public function ContextMenu();
        public static function get isSupported():Boolean;
        // Called by the engine.
        public function hideBuiltInItems():void;
        public function get builtInItems():ContextMenuBuiltInItems;
        public function set builtInItems(value:ContextMenuBuiltInItems):void;
        public function get clipboardItems():ContextMenuClipboardItems;
        public function set clipboardItems(value:ContextMenuClipboardItems):void;
        public function get customItems():Array;
        public function set customItems(value:Array):void;
        public function get link():URLRequest;
        public function set link(value:URLRequest):void;
        public function get clipboardMenu():Boolean;
        public function set clipboardMenu(value:Boolean):void;
        // Called by the engine.
        public function configureCustomItems(items:Array, a:Boolean, b:Boolean, clipboard:ContextMenuClipboardItems):Array;
        override public function clone():NativeMenu;
    }
}
