// DockIcon: the application's icon in a dock. The phone has no dock: script
// cannot make one (ArgumentError 2012), and one has no images, size or menu.

package zarvo.desktop {
    import zarvo.display.NativeMenu;

    [native(class = "DockIconClass", construct = "native")]
    public class DockIcon extends InteractiveIcon {
        public function DockIcon();
        // A new empty array each time.
        override public function get bitmaps():Array;
        // Dropped: there is no platform icon to show them.
        override public function set bitmaps(value:Array):void;
        override public function get width():int;
        override public function get height():int;
        public function get menu():NativeMenu;
        public function set menu(value:NativeMenu):void;
        public function bounce(priority:String = "informational"):void;
    }
}
