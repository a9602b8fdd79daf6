// JSClipboard: a Clipboard in the shape of an HTML drag-and-drop data
// transfer: MIME types instead of clipboard formats, drop effects and
// allowed effects as strings. It serves HTML content hosted by the runtime.

package zarvo.desktop {
    public class JSClipboard {
        private static const TEXT_TYPE:String = "text/plain";
        private static const HTML_TYPE:String = "text/html";
        private static const URI_LIST_TYPE:String = "text/uri-list";
        private static const BITMAP_TYPE:String = "image/x-vnd.korva.qor.bitmap";
        private static const FILE_LIST_TYPE:String = "application/x-vnd.korva.qor.file-list";
        // By index, a bit set of the allowed actions: 1 copy, 2 move, 4 link.
        private static const _dropEffectNames:Array = null;

        private var _writable:Boolean;
        private var _forDragging:Boolean;
        private var _clipboard:Clipboard;
        private var _dragOptions:NativeDragOptions;
        private var _dropAction:String;
        private var _propagationStopped:Boolean = false;

        public function JSClipboard(writable:Boolean, forDragging:Boolean, clipboard:Clipboard = null,
                                    dragOptions:NativeDragOptions = null);
        public function get clipboard():Clipboard;
        public function get dragOptions():NativeDragOptions;
        public function set dragOptions(value:NativeDragOptions):void;
        public function get propagationStopped():Boolean;
        public function set propagationStopped(value:Boolean):void;
        public function get dropEffect():String;
        public function set dropEffect(value:String):void;
        public function get effectAllowed():String;
        public function set effectAllowed(value:String):void;
        public function get types():Array;
        public function getData(type:String):Object;
        public function setData(type:String, data:Object):Boolean;
        public function clearData(type:String):void;
        public function clearAllData():void;
        public static function urisFromURIList(s:String):Array;
    }
}
