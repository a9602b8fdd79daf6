// ContextMenuItem: an item of a context menu. Inert: its caption and
// options are never kept, and its label is the empty one it is made with.

package zarvo.ui {
    import zarvo.display.NativeMenuItem;

    [native(class = "ContextMenuItemClass", instance = "ContextMenuItemObject", gc = "exact")]
    public final class ContextMenuItem extends NativeMenuItem {
        public function ContextMenuItem(caption:String, separatorBefore:Boolean = false, enabled:Boolean = true, visible:Boolean = true);
        public function get caption():String;
        public function set caption(value:String):void;
        public function get separatorBefore():Boolean;
        public function set separatorBefore(value:Boolean):void;
        public function get visible():Boolean;
        public function set visible(value:Boolean):void;
        override public function clone():NativeMenuItem;
    }
}
