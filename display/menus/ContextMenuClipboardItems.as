// ContextMenuClipboardItems: which clipboard items a context menu enables.
// Inert: every flag reads false.

package zarvo.ui {
    public final class ContextMenuClipboardItems {
        public function ContextMenuClipboardItems();
        public function get cut():Boolean;
        public function set cut(value:Boolean):void;
        public function get copy():Boolean;
        public function set copy(value:Boolean):void;
        public function get paste():Boolean;
        public function set paste(value:Boolean):void;
        public function get clear():Boolean;
        public function set clear(value:Boolean):void;
        public function get selectAll():Boolean;
        public function set selectAll(value:Boolean):void;
        // Called by the engine.
        public function clone():ContextMenuClipboardItems;
    }
}
