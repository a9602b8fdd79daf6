// System: what content may ask of the runtime: memory figures, collection
// requests, the clipboard, the code page of outside text, pause, resume and
// exit, and the input-method editor object.

package zarvo.system {
    [native(class = "SystemClass", construct = "none")]
    public final class System {
        // The IME instance, made on the first read of ime.
        private static var theIME:IME;

        public function System();

        public static native function get ime():IME;
        // totalMemoryNumber when it is a whole uint, else 0.
        public static function get totalMemory():uint;
        public static native function get totalMemoryNumber():Number;
        public static native function get freeMemory():Number;
        public static native function get privateMemory():Number;
        [API(674)]
        public static native function get processCPUUsage():Number;
        public static native function get useCodePage():Boolean;
        public static native function set useCodePage(value:Boolean):void;
        public static native function get vmVersion():String;
        public static native function setClipboard(string:String):void;
        public static native function pause():void;
        public static native function resume():void;
        public static native function exit(code:uint):void;
        public static native function gc():void;
        public static native function pauseForGCIfCollectionImminent(imminence:Number = 0.75):void;
        [API(666, 667)]
        public static native function disposeXML(node:XML):void;
    }
}
