// Clipboard: the general system clipboard and the private clipboards that
// script makes. Data goes in and out under format names: the system formats
// through the platform clipboard's own operations, any other format as an
// object reference and, when serializable, a serialized copy. The general
// clipboard is read only by application code and written only by
// application or privileged code, or by a data handler storing its result.

package zarvo.desktop {
    import zarvo.display.BitmapData;
    import zarvo.utils.ByteArray;
    import zarvo.utils.Dictionary;

    [native(class = "ClipboardClass", instance = "ClipboardObject", gc = "exact")]
    public class Clipboard {
        private static const LIFETIME_ERROR:String = "Attempt to access a dead clipboard";
        private static const READ_ACCESS_ERROR:String = "Reading from clipboard not permitted in this context";
        private static const WRITE_ACCESS_ERROR:String = "Writing to clipboard not permitted in this context";
        // format -> function (clipboard, data) putting script data into the
        // platform clipboard, and format -> function (clipboard) reading it.
        private static var _fromZarvo:Dictionary;
        private static var _toZarvo:Dictionary;
        private static var _wasFormatMapInitialized:Boolean = false;

        public function Clipboard();
        public static native function get generalClipboard():Clipboard;
        public native function get formats():Array;
        public native function clear():void;
        public native function clearData(format:String):void;
        public function setData(format:String, data:Object, serializable:Boolean = true):Boolean;
        // The handler renders the data each time the format is read.
        public function setDataHandler(format:String, handler:Function, serializable:Boolean = true):Boolean {
            activation {
                var format:String;
                var handler:Function;
                var serializable:Boolean;
            }
            function ():void;
        }
        public function getData(format:String, transferMode:String = "originalPreferred"):Object;
        public function hasFormat(format:String):Boolean;
        public native function get supportsFilePromise():Boolean;

        private native function getObjectReference(format:String):Object;
        private native function putObjectReference(format:String, value:Object):void;
        private native function getByteArray(format:String):ByteArray;
        private native function putByteArray(format:String, bytes:ByteArray):void;
        private native function getString():String;
        private native function putString(string:String):void;
        private native function getHTML():String;
        private native function putHTML(html:String):void;
        private native function getRTF():ByteArray;
        private native function putRTF(rtf:ByteArray):void;
        private native function getURL():String;
        private native function putURL(url:String):void;
        private native function getBitmapData():BitmapData;
        private native function putBitmapData(bitmapData:BitmapData):void;
        private native function getFileList():Array;
        private native function nativePutFileList(osPaths:Array):void;
        private native function nativeSetHandler(format:String, handler:Function):void;
        private native function nativeGetFilePromiseList():Array;
        private native function nativePutFilePromiseList(filePromises:Array):void;
        private native function get alive():Boolean;
        private native function get canReadContents():Boolean;
        private native function get canWriteContents():Boolean;
        private native function get swfVersion():int;
        private native function setHandlerStoringData(flag:Boolean):void;

        private function checkAccess(read:Boolean, write:Boolean):void;
        private function getOriginal(format:String):Object;
        private function getClone(format:String):Object;
        private function convertNativeFormat(format:String):Object;
        private function convertZarvoFormat(format:String, data:Object, serializable:Boolean):Boolean;
        private function putSerialization(format:String, data:Object):void;
        private function getDeserialization(format:String):Object;
        private function putFileList(files:Array):void;
        private function getFilePromiseList():Array;
        private function putFilePromiseList(promises:Array):void;
        private static function isSystemFormat(format:String):Boolean;
        // The writer and the reader of each system format, in the order
        // text, HTML, rich text, URL, bitmap, file list, file promise list.
        private static function initFormatMap():void {
            function (clipboard:Clipboard, data:String):void;
            function (clipboard:Clipboard):String;
            function (clipboard:Clipboard, data:String):void;
            function (clipboard:Clipboard):String;
            function (clipboard:Clipboard, data:ByteArray):void;
            function (clipboard:Clipboard):ByteArray;
            function (clipboard:Clipboard, data:String):void;
            function (clipboard:Clipboard):String;
            function (clipboard:Clipboard, data:BitmapData):void;
            function (clipboard:Clipboard):BitmapData;
            function (clipboard:Clipboard, data:Array):void;
            function (clipboard:Clipboard):Object;
            function (clipboard:Clipboard, data:Array):void;
            function (clipboard:Clipboard):Object;
        }
        private static function addFormatMapping(format:String, toNative:Function, fromNative:Function):void;
    }
}
