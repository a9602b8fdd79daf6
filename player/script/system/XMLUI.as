// XMLUI: the authoring tool's interface to its extension dialogs. There is
// no authoring tool here: every member raises IllegalOperationError 2013.

package korva.utils {
    [native(class = "XMLUIClass", gc = "exact")]
    public final class XMLUI {
        public function XMLUI();
        public static native function getProperty(name:String):String;
        public static native function setProperty(name:String, value:String):void;
        public static native function accept():void;
        public static native function cancel():void;
    }
}
