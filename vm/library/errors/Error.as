// The error classes: Error, its top-level subclasses, which the VM raises by
// error id, and the error classes of zarvo.errors.

package {
    [native(class = "ErrorClass", instance = "ErrorObject")]
    public dynamic class Error {
        public static const length:int = 1;

        public var message:*;
        public var name:*;
        private var _errorID:int;

        public function Error(message:* = "", id:* = 0);
        public native function getStackTrace():String;
        public function get errorID():int;

        // The message template of an error id, with the placeholders %1..%6.
        public static native function getErrorMessage(index:int):String;

        // Raises an error of `type` whose message is the template of `index`
        // filled in from the rest arguments. Never returns.
        public static function throwError(type:Class, index:uint, ...rest):void {
            activation {
                var type:Class;
                var index:uint;
                var rest:Array;
                var f:Function;
            }
            // The replacement of one placeholder.
            function f(match:*, pos:*, string:*):*;
        }

        static initializer {
            function toString():String;
        }
    }

    [native(class = "DefinitionErrorClass", instance = "DefinitionErrorObject")]
    public dynamic class DefinitionError extends Error {
        public static const length:int = 1;
        public function DefinitionError(message:* = "", id:* = 0);
    }

    [native(class = "EvalErrorClass", instance = "EvalErrorObject")]
    public dynamic class EvalError extends Error {
        public static const length:int = 1;
        public function EvalError(message:* = "", id:* = 0);
    }

    [native(class = "RangeErrorClass", instance = "RangeErrorObject")]
    public dynamic class RangeError extends Error {
        public static const length:int = 1;
        public function RangeError(message:* = "", id:* = 0);
    }

    [native(class = "ReferenceErrorClass", instance = "ReferenceErrorObject")]
    public dynamic class ReferenceError extends Error {
        public static const length:int = 1;
        public function ReferenceError(message:* = "", id:* = 0);
    }

    [native(class = "SecurityErrorClass", instance = "SecurityErrorObject")]
    public dynamic class SecurityError extends Error {
        public static const length:int = 1;
        public function SecurityError(message:* = "", id:* = 0);
    }

    [native(class = "SyntaxErrorClass", instance = "SyntaxErrorObject")]
    public dynamic class SyntaxError extends Error {
        public static const length:int = 1;
        public function SyntaxError(message:* = "", id:* = 0);
    }

    [native(class = "TypeErrorClass", instance = "TypeErrorObject")]
    public dynamic class TypeError extends Error {
        public static const length:int = 1;
        public function TypeError(message:* = "", id:* = 0);
    }

    [native(class = "URIErrorClass", instance = "URIErrorObject")]
    public dynamic class URIError extends Error {
        public static const length:int = 1;
        public function URIError(message:* = "", id:* = 0);
    }

    [native(class = "VerifyErrorClass", instance = "VerifyErrorObject")]
    public dynamic class VerifyError extends Error {
        public static const length:int = 1;
        public function VerifyError(message:* = "", id:* = 0);
    }

    [native(class = "UninitializedErrorClass", instance = "UninitializedErrorObject")]
    public dynamic class UninitializedError extends Error {
        public static const length:int = 1;
        public function UninitializedError(message:* = "", id:* = 0);
    }

    [native(class = "ArgumentErrorClass", instance = "ArgumentErrorObject")]
    public dynamic class ArgumentError extends Error {
        public static const length:int = 1;
        public function ArgumentError(message:* = "", id:* = 0);
    }
}

// Plain script classes: their prototypes stay empty, so their instances are
// named through Error's prototype.
package zarvo.errors {
    public dynamic class IOError extends Error {
        public function IOError(message:String = "", id:int = 0);
    }

    public dynamic class EOFError extends IOError {
        public function EOFError(message:String = "", id:int = 0);
    }

    public dynamic class MemoryError extends Error {
        public function MemoryError(message:String = "", id:int = 0);
    }

    public dynamic class IllegalOperationError extends Error {
        public function IllegalOperationError(message:String = "", id:int = 0);
    }
}
