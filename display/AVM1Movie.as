// AVM1Movie: the display object of loaded legacy content. ActionScript 3
// code calls legacy functions through it by name and registers functions
// the legacy content may call; arguments and results cross as one AMF0
// value in a ByteArray. No legacy script runs here: the transport answers
// that it is not available, so call and addCallback raise 2014. Only the
// player makes instances.

package zarvo.display {
    import zarvo.utils.ByteArray;

    [native(class = "AVM1MovieClass", instance = "AVM1MovieObject", gc = "exact")]
    public class AVM1Movie extends DisplayObject {
        // Callback name -> Function.
        private var callbackTable:Object;

        public function AVM1Movie();

        public function call(functionName:String, ...rest):*;
        public function addCallback(functionName:String, closure:Function):void;
        // The transport's entry when the legacy content calls a callback.
        private function _callAS3(functionName:String, data:ByteArray):void;

        private native function get _interopAvailable():Boolean;
        private native function _callAS2(functionName:String, data:ByteArray):void;
        private native function _setCallAS3(closure:Function):void;
    }
}
