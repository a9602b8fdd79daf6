// The builtin script: the core classes and global functions.
package {
    public namespace AS3 = "http://zarvo.test/AS3/builtin";

    public const NaN:Number = NaN;
    public const Infinity:Number = Infinity;
    public const undefined:* = undefined;

    [native(class="ObjectClass")]
    public dynamic class Object {
        public function Object();
        AS3 function hasOwnProperty(name:* = undefined):Boolean;
        AS3 function isPrototypeOf(value:* = undefined):Boolean;
        private static native function _hasOwnProperty(target:*, name:String):Boolean;
        protected static native function _setPropertyIsEnumerable(target:*, name:String, enumerable:Boolean):void;
        public static function _init():void {
            activation {
                var prototype:Object;
            }
            function hasOwnProperty(name:* = undefined):Boolean;
            function (value:* = undefined):Boolean;
        }
        public static const length:int = 1;
    }

    [native(class="ClassClass", instance="ClassClosure")]
    public dynamic class Class {
        public native function get prototype():*;
    }

    [native(class="FunctionClass", instance="FunctionObject")]
    public dynamic class Function {
        public function Function();
        public native function get length():int;
        AS3 native function call(receiver:* = undefined, ...args):*;
    }

    [native(class="NamespaceClass", instance="Namespace", gc="exact")]
    public final class Namespace {
        public function Namespace(prefix:* = undefined, uri:* = undefined);
        public native function get uri():String;
    }

    [native(class="BooleanClass", instance="bool")]
    public final class Boolean {
        public function Boolean(value:* = false);
        public static const length:int = 1;
    }

    [native(class="NumberClass", instance="double")]
    public final class Number {
        public function Number(value:* = 0);
        public static const MAX_VALUE:Number = 1.79769313486231e+308;
        public static const NaN:Number = NaN;
        public static const NEGATIVE_INFINITY:Number = -Infinity;
        AS3 native function toFixed(digits:* = 0):String;
    }

    [native(class="IntClass", instance="int32_t")]
    public final class int {
        public static const MAX_VALUE:int = 2147483647;
        public static const MIN_VALUE:int = -2147483648;
    }

    [native(class="UIntClass", instance="uint32_t")]
    public final class uint {
        public static const MAX_VALUE:uint = 0xFFFFFFFF;
    }

    [native(class="StringClass", instance="String")]
    public final class String {
        public function String(value:* = "");
        public native function get length():int;
        AS3 native function charAt(index:Number = 0):String;
    }

    [native(class="ArrayClass", instance="ArrayObject", gc="exact")]
    public dynamic class Array {
        public static const CASEINSENSITIVE:uint = 1;
        public function Array(...args);
        public native function get length():uint;
        public native function set length(value:uint):void;
        AS3 native function push(...args):uint;
    }

    [native("Toplevel::isNaN")]
    public native function isNaN(value:Number = undefined):Boolean;
    [native("Toplevel::parseInt")]
    public native function parseInt(text:String = "NaN", radix:int = 0):Number;
    public function trace(...values):void;
}

package __AS3__.vec {
    [native(class="VectorClass", instance="ObjectVectorObject", gc="exact")]
    public final dynamic class Vector {
        public function Vector(length:uint = 0, fixed:Boolean = false);
    }
}
