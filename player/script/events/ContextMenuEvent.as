// ContextMenuEvent: a context menu, or one of its items, was selected.

package zarvo.events {
    import zarvo.display.InteractiveObject;

    public class ContextMenuEvent extends Event {
        public static const MENU_ITEM_SELECT:String = "menuItemSelect";
        public static const MENU_SELECT:String = "menuSelect";

        private var m_mouseTarget:InteractiveObject;
        private var m_contextMenuOwner:InteractiveObject;
        private var m_isMouseTargetInaccessible:Boolean;

        public function ContextMenuEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                         mouseTarget:InteractiveObject = null,
                                         contextMenuOwner:InteractiveObject = null);
        override public function clone():Event;
        override public function toString():String;

        public function get mouseTarget():InteractiveObject;
        public function set mouseTarget(value:InteractiveObject):void;
        public function get contextMenuOwner():InteractiveObject;
        public function set contextMenuOwner(value:InteractiveObject):void;
        [API(662)] public function get isMouseTargetInaccessible():Boolean;
        [API(662)] public function set isMouseTargetInaccessible(value:Boolean):void;
    }
}
