// NativeMenuItem: an item of a NativeMenu. Inert on this platform: its
// accessors answer fixed values and keep nothing, but the label it is made
// with, which the engine item keeps for its platform item.

package zarvo.display {
    import zarvo.events.EventDispatcher;
    import zarvo.events.KeyboardEvent;

    [native(class = "MenuItemClass", instance = "MenuItemObject", gc = "exact")]
    public class NativeMenuItem extends EventDispatcher {
        public function NativeMenuItem(label:String = "", isSeparator:Boolean = false);
        private native function _init(label:String, isSeparator:Boolean):void;
        private native function _getLabel():String;
        public function get menu():NativeMenu;
        public function get submenu():NativeMenu;
        public function set submenu(value:NativeMenu):void;
        public function get name():String;
        public function set name(value:String):void;
        public function get label():String;
        public function set label(value:String):void;
        public function get keyEquivalent():String;
        public function set keyEquivalent(value:String):void;
        public function get keyEquivalentModifiers():Array;
        public function set keyEquivalentModifiers(value:Array):void;
        public function get mnemonicIndex():int;
        public function set mnemonicIndex(value:int):void;
        public function get data():Object;
        public function set data(value:Object):void;
        public function get isSeparator():Boolean;
        public function get checked():Boolean;
        public function set checked(value:Boolean):void;
        public function get enabled():Boolean;
        public function set enabled(value:Boolean):void;
        public function clone():NativeMenuItem;
        override public function toString():String;
        // Called by the engine.
        public function willPerformKeyEquivalent(event:KeyboardEvent):Boolean;
        public function performKeyEquivalent(event:KeyboardEvent, index:int):Boolean;
    }
}
