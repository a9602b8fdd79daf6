// The error classes, in their own script.
package {
    [native(class="ErrorClass", instance="ErrorObject")]
    public dynamic class Error {
        public var message:*;
        public var name:*;
        private var _errorID:int;
        public function Error(message:* = "", id:* = 0);
        public function get errorID():int;
        public native function getStackTrace():String;
        public static function getErrorMessage(index:int, ...rest):String {
            activation {
                var type:String;
                var index:int;
                var rest:Array;
                var f:Function;
            }
            function f(match:*, position:*, whole:*):String;
        }
        public static const length:int = 1;
    }

    public dynamic class RangeError extends Error {
        public function RangeError(message:* = "", id:* = 0);
    }

    public dynamic class TypeError extends Error {
        public function TypeError(message:* = "", id:* = 0);
    }
}

package zarvo.errors {
    public dynamic class IOError extends Error {
        public function IOError(message:* = "", id:* = 0);
    }
}
