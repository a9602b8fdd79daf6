// NativeMenu: an application or window menu. Menus are not supported on
// this platform: every member answers a fixed value and keeps nothing, so
// content that builds menus runs. The engine object behind it links to a
// platform menu and carries the "select", "preparing" and "displaying"
// flows through a hierarchy the platform builds.

package zarvo.display {
    import zarvo.events.EventDispatcher;
    import zarvo.events.KeyboardEvent;
    import zarvo.events.MouseEvent;

    [native(class = "MenuClass", instance = "MenuObject", gc = "exact")]
    public class NativeMenu extends EventDispatcher {
        public function NativeMenu();
        public static function get isSupported():Boolean;
        public function get parent():NativeMenu;
        public function get items():Array;
        public function set items(value:Array):void;
        public function get numItems():int;
        public function addItem(item:NativeMenuItem):NativeMenuItem;
        public function addItemAt(item:NativeMenuItem, index:int):NativeMenuItem;
        public function addSubmenu(submenu:NativeMenu, label:String):NativeMenuItem;
        public function addSubmenuAt(submenu:NativeMenu, index:int, label:String):NativeMenuItem;
        public function containsItem(item:NativeMenuItem):Boolean;
        public function getItemAt(index:int):NativeMenuItem;
        public function getItemByName(name:String):NativeMenuItem;
        public function getItemIndex(item:NativeMenuItem):int;
        public function removeItem(item:NativeMenuItem):NativeMenuItem;
        public function removeItemAt(index:int):NativeMenuItem;
        public function removeAllItems():void;
        public function setItemIndex(item:NativeMenuItem, index:int):void;
        public function display(stage:Stage, stageX:Number, stageY:Number):void;
        public function clone():NativeMenu;
        public function dispatchContextMenuSelect(event:MouseEvent):*;
        // Called by the engine.
        public function willPerformKeyEquivalent(event:KeyboardEvent):Boolean;
        public function performKeyEquivalent(event:KeyboardEvent, index:int):Boolean;
    }
}
