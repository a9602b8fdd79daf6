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

        // The edit menu of a text-bearing object: cut, copy, paste, delete
        // and select all, each item sending its command to the focused
        // text when selected.
        private function _defaultZP9ContextMenu():NativeMenu {
            function (event:Event):void;
            function (event:Event):void;
            function (event:Event):void;
            function (event:Event):void;
            function (event:Event):void;
        }
        // Whether the text field under the context menu allows the edit.
        private native function _textCanCut():Boolean;
        private native function _textCanCopy():Boolean;
        private native function _textCanPaste():Boolean;
        private native function _textCanClear():Boolean;
        // The runtime's interface text of the key ("" when it has none).
        private native function _getEditString(key:String):String;
        // "cut", "copy", "paste", "clear" or "selectAll" to the focused
        // object; any other text does nothing.
        private native function _doCommand(command:String):void;
    }
}
