// InteractiveObject: a display object that takes mouse, touch and keyboard
// input.

package zarvo.display {
    import zarvo.accessibility.AccessibilityImplementation;
    import zarvo.events.Event;
    import zarvo.geom.Rectangle;
    [native(class = "InteractiveObjectClass", instance = "InteractiveObject", gc = "exact", construct = "abstract-restricted")]
    public class InteractiveObject extends DisplayObject {
        public function InteractiveObject();
        public native function get mouseEnabled():Boolean;
        public native function set mouseEnabled(value:Boolean):void;
        public native function get doubleClickEnabled():Boolean;
        public native function set doubleClickEnabled(value:Boolean):void;
        public native function get tabEnabled():Boolean;
        public native function set tabEnabled(value:Boolean):void;
        public native function get tabIndex():int;
        public native function set tabIndex(value:int):void;
        public native function get focusRect():Object;
        public native function set focusRect(value:Object):void;
        public native function get needsSoftKeyboard():Boolean;
        public native function set needsSoftKeyboard(value:Boolean):void;
        public native function get softKeyboardInputAreaOfInterest():Rectangle;
        public native function set softKeyboardInputAreaOfInterest(value:Rectangle):void;
        public native function requestSoftKeyboard():Boolean;
        // The menu is kept as given; every assignment adds the context-menu
        // listener once more.
        public native function get accessibilityImplementation():AccessibilityImplementation;
        public native function set accessibilityImplementation(value:AccessibilityImplementation):void;
        public function get contextMenu():NativeMenu;
        public function set contextMenu(value:NativeMenu):void;
        private function onContextMenuEvent(event:Event):void;
    }
}
