// ExternalInterface: talking to a scripting container that embeds the
// player. The phone has none: it is never available (call and addCallback
// raise Error 2067), evaluations answer null, and callbacks are only
// registered. Where a container is installed, calls go out as JavaScript
// (or an XML request) and requests come in to the callbacks. Values travel
// as XML elements or JavaScript source.

package zarvo.external {
    [native(class = "ExternalInterfaceClass", construct = "none")]
    public final class ExternalInterface {
        public static var marshallExceptions:Boolean;

        public function ExternalInterface();
        public static native function get available():Boolean;
        public static native function get objectID():String;
        // The wrapper the container calls: (request, args) to _callIn.
        public static function addCallback(functionName:String, closure:Function):void {
            activation {
                var closure:Function;
            }
            function (request:String, args:Array):String;
        }
        public static function call(functionName:String, ...args):*;

        private static native function get activeX():Boolean;
        private static native function _initJS():void;
        // The names of obj's public variables, readable accessors and
        // dynamic properties that are not functions.
        private static native function _getPropNames(obj:Object):Array;
        // TypeError 2007 for a null name; SecurityError 2059 when the name
        // is another content's that the caller may not access.
        private static native function _addCallback(functionName:String, closure:Function, keep:Boolean):void;
        // TypeError 2007 for null; SecurityError 2060 when the caller may not
        // script the host page.
        private static native function _evalJS(expression:String):String;
        private static native function _callOut(request:String):String;
        private static native function _toXML(value:*):String;
        private static native function _argumentsToXML(args:Array):String;
        private static native function _escapeXML(text:String):String;
        private static native function _toJS(value:*):String;
        // A request from the container: the closure called with args, or
        // with the arguments an XML request carries; the result as
        // JavaScript for args or a "javascript" request, else as XML.
        private static native function _callIn(closure:Function, request:String, args:Array):String;
        // An XML element of the value format (or a list of one) as a value.
        private static native function _toAS(element:*):*;
        // The values of an "arguments" element's children, in order.
        private static native function _argumentsToAS(list:*):Array;
    }
}
