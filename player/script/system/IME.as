// IME: the input-method editor, which this system does not have: every
// member answers that it is off and changes nothing. The one instance is
// System.ime's; script code cannot make another.

package zarvo.system {
    import zarvo.events.EventDispatcher;

    [native(class = "IMEClass", instance = "IMEObject", gc = "exact", construct = "none")]
    public final class IME extends EventDispatcher {
        public function IME();

        public static function get enabled():Boolean;
        public static function set enabled(enabled:Boolean):void;
        public static function get conversionMode():String;
        public static function set conversionMode(mode:String):void;
        public static function get isSupported():Boolean;
        public static function setCompositionString(composition:String):void;
        public static function doConversion():void;
        public static function compositionSelectionChanged(start:int, end:int):void;
        public static function compositionAbandoned():void;
    }
}
