// SystemTrayIcon: the application's icon in a system tray. The phone has no
// tray: script cannot make one (ArgumentError 2012), and one has no images,
// size or menu; its tooltip is only kept.

package zarvo.desktop {
    import zarvo.display.NativeMenu;

    [native(class = "SystemTrayIconClass", construct = "native")]
    public class SystemTrayIcon extends InteractiveIcon {
        private var _tooltip:String = null;

        public static const MAX_TIP_LENGTH:Number = 63;

        public function SystemTrayIcon();
        // A new empty array each time.
        override public function get bitmaps():Array;
        // Dropped: there is no platform icon to show them.
        override public function set bitmaps(value:Array):void;
        override public function get width():int;
        override public function get height():int;
        public function get menu():NativeMenu;
        public function set menu(value:NativeMenu):void;
        public function get tooltip():String;
        public function set tooltip(value:String):void;
    }
}
