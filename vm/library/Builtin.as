// The builtin script: the global constants, the global functions and the core
// classes from Object to the vector specialisations. It is the block's last
// script; its initializer creates the classes in the order declared here.

package {
    // Every builtin-namespace method of the core classes is declared in it.
    public namespace AS3 = "http://zarvo.net/nerith/builtin";

    public const NaN:Number = NaN;
    public const Infinity:Number = Infinity;
    public const undefined:* = undefined;

    [native("Toplevel::decodeURI")]
    public native function decodeURI(uri:String = "undefined"):String;
    [native("Toplevel::decodeURIComponent")]
    public native function decodeURIComponent(uri:String = "undefined"):String;
    [native("Toplevel::encodeURI")]
    public native function encodeURI(uri:String = "undefined"):String;
    [native("Toplevel::encodeURIComponent")]
    public native function encodeURIComponent(uri:String = "undefined"):String;
    [native("Toplevel::escape")]
    public native function escape(s:String = "undefined"):String;
    [native("Toplevel::unescape")]
    public native function unescape(s:String = "undefined"):String;
    [native("Toplevel::isNaN")]
    public native function isNaN(n:Number = undefined):Boolean;
    [native("Toplevel::isFinite")]
    public native function isFinite(n:Number = undefined):Boolean;
    [native("Toplevel::parseInt")]
    public native function parseInt(s:String = "NaN", radix:int = 0):Number;
    [native("Toplevel::parseFloat")]
    public native function parseFloat(s:String = "NaN"):Number;
    [native("Toplevel::isXMLName")]
    public native function isXMLName(str:* = undefined):Boolean;
    // Whether the running content asks for the fix of a numbered
    // compatibility issue.
    [native("Toplevel::bugzilla")]
    public native function bugzilla(n:int):Boolean;

    [native(class = "ObjectClass", construct = "override")]
    public dynamic class Object {
        public static const length:int = 1;

        public function Object();

        private static native function _hasOwnProperty(o:*, name:String):Boolean;
        private static native function _propertyIsEnumerable(o:*, name:String):Boolean;
        // Class initializers of the subclasses hide their prototype functions
        // with these two, so they are protected rather than private.
        protected static native function _setPropertyIsEnumerable(o:*, name:String, enumerable:Boolean):void;
        private static native function _isPrototypeOf(o:*, V:*):Boolean;
        private static native function _toString(o:*):String;
        protected static final function _dontEnumPrototype(proto:Object):void;
        private static final function init():void;
        // Installs the prototype functions once every core class exists.
        // (Belongs to API level 688, but a level can only be given to a
        // public name; as a private name it is unversioned.)
        private static final function _init():void {
            activation {
            }
            function hasOwnProperty(V:* = undefined):Boolean;
            function propertyIsEnumerable(V:* = undefined):Boolean;
            function setPropertyIsEnumerable(name:String, enumerable:Boolean):void;
            function isPrototypeOf(V:* = undefined):Boolean;
            // Stored as both toString and toLocaleString.
            function toString():String;
            function valueOf():*;
        }

        AS3 function isPrototypeOf(V:* = undefined):Boolean;
        AS3 function hasOwnProperty(V:* = undefined):Boolean;
        AS3 function propertyIsEnumerable(V:* = undefined):Boolean;
    }

    [native(class = "ClassClass", instance = "ClassClosure")]
    public dynamic class Class {
        public static const length:int = 1;

        public function Class();
        public native function get prototype():*;
    }

    [native(class = "FunctionClass", instance = "FunctionObject", construct = "override")]
    public dynamic class Function {
        public static const length:int = 1;

        public function Function();
        public native function get prototype():*;
        public native function set prototype(p:*):void;
        public native function get length():int;
        AS3 native function call(thisArg:* = undefined, ...args):*;
        AS3 native function apply(thisArg:* = undefined, argArray:* = undefined):*;

        // The prototype of Function and of MethodClosure: a function that
        // does nothing.
        private static function createEmptyFunction():Function {
            activation {
            }
            function ():void;
        }

        static initializer {
            // Stored as both toString and toLocaleString.
            function toString():String;
            function call(thisArg:* = undefined, ...args):*;
            function apply(thisArg:* = undefined, argArray:* = undefined):*;
        }
    }

    // A method bound to its receiver.
    [native(class = "MethodClosureClass", instance = "MethodClosure")]
    private final class MethodClosure extends Function {
        public function MethodClosure();
        override public function get prototype():*;
        override public function set prototype(p:*):void;
    }

    [native(class = "NamespaceClass", instance = "Namespace", construct = "override")]
    public final class Namespace {
        public static const length:* = 2;

        public function Namespace(prefix:* = undefined, uri:* = undefined);
        public native function get prefix():*;
        public native function get uri():String;
        AS3 function valueOf():String;
        AS3 function toString():String;

        static initializer {
            function valueOf():String;
            function toString():String;
        }
    }

    [native(class = "BooleanClass", instance = "bool", construct = "override")]
    public final class Boolean {
        public static const length:int = 1;

        public function Boolean(value:* = false);
        AS3 function toString():String;
        AS3 function valueOf():Boolean;

        static initializer {
            function toString():String;
            function valueOf():*;
        }
    }

    [native(class = "NumberClass", instance = "double", construct = "override")]
    public final class Number {
        public static const length:int = 1;
        public static const NaN:Number = NaN;
        public static const NEGATIVE_INFINITY:Number = -Infinity;
        public static const POSITIVE_INFINITY:Number = Infinity;
        // The smallest denormal, or the smallest normal number where the
        // floating-point unit flushes denormals: only known at run time.
        public static const MIN_VALUE:Number;
        public static const MAX_VALUE:Number = 1.7976931348623157e308;
        [API(680)] public static const E:Number = 2.718281828459045;
        [API(680)] public static const LN10:Number = 2.302585092994046;
        [API(680)] public static const LN2:Number = 0.6931471805599453;
        [API(680)] public static const LOG10E:Number = 0.4342944819032518;
        [API(680)] public static const LOG2E:Number = 1.4426950408889634;
        [API(680)] public static const PI:Number = 3.141592653589793;
        [API(680)] public static const SQRT1_2:Number = 0.7071067811865476;
        [API(680)] public static const SQRT2:Number = 1.4142135623730951;
        private static const DTOSTR_FIXED:int = 1;
        private static const DTOSTR_PRECISION:int = 2;
        private static const DTOSTR_EXPONENTIAL:int = 3;

        public function Number(value:* = 0);

        private static native function _convert(n:Number, precision:int, mode:int):String;
        private static native function _numberToString(n:Number, radix:int):String;
        private static native function _minValue():Number;

        [API(680)] public static native function abs(x:Number):Number;
        [API(680)] public static native function acos(x:Number):Number;
        [API(680)] public static native function asin(x:Number):Number;
        [API(680)] public static native function atan(x:Number):Number;
        [API(680)] public static native function ceil(x:Number):Number;
        [API(680)] public static native function cos(x:Number):Number;
        [API(680)] public static native function exp(x:Number):Number;
        [API(680)] public static native function floor(x:Number):Number;
        [API(680)] public static native function log(x:Number):Number;
        [API(680)] public static native function round(x:Number):Number;
        [API(680)] public static native function sin(x:Number):Number;
        [API(680)] public static native function sqrt(x:Number):Number;
        [API(680)] public static native function tan(x:Number):Number;
        [API(680)] public static native function atan2(y:Number, x:Number):Number;
        [API(680)] public static native function pow(x:Number, y:Number):Number;
        [API(680)] public static native function max(x:Number = -Infinity, y:Number = -Infinity, ...rest):Number;
        [API(680)] public static native function min(x:Number = Infinity, y:Number = Infinity, ...rest):Number;
        [API(680)] public static native function random():Number;

        AS3 function toString(radix:* = 10):String;
        AS3 function valueOf():Number;
        AS3 function toExponential(p:* = 0):String;
        AS3 function toPrecision(p:* = 0):String;
        AS3 function toFixed(p:* = 0):String;

        static initializer {
            // Stored as both toString and toLocaleString.
            function toString(radix:* = 10):String;
            function valueOf():*;
            function toExponential(p:* = 0):String;
            function toPrecision(p:* = 0):String;
            function toFixed(p:* = 0):String;
        }
    }

    [native(class = "IntClass", instance = "int32_t", construct = "override")]
    public final class int {
        public static const MIN_VALUE:int = -2147483648;
        public static const MAX_VALUE:int = 2147483647;
        public static const length:int = 1;

        public function int(value:* = 0);
        AS3 function toString(radix:* = 10):String;
        AS3 function valueOf():int;
        AS3 function toExponential(p:* = 0):String;
        AS3 function toPrecision(p:* = 0):String;
        AS3 function toFixed(p:* = 0):String;

        static initializer {
            // Stored as both toString and toLocaleString.
            function toString(radix:* = 10):String;
            function valueOf():*;
            function toExponential(p:* = 0):String;
            function toPrecision(p:* = 0):String;
            function toFixed(p:* = 0):String;
        }
    }

    [native(class = "UIntClass", instance = "uint32_t", construct = "override")]
    public final class uint {
        public static const MIN_VALUE:uint = 0;
        public static const MAX_VALUE:uint = 4294967295;
        public static const length:int = 1;

        public function uint(value:* = 0);
        AS3 function toString(radix:* = 10):String;
        AS3 function valueOf():uint;
        AS3 function toExponential(p:* = 0):String;
        AS3 function toPrecision(p:* = 0):String;
        AS3 function toFixed(p:* = 0):String;

        static initializer {
            // Stored as both toString and toLocaleString.
            function toString(radix:* = 10):String;
            function valueOf():*;
            function toExponential(p:* = 0):String;
            function toPrecision(p:* = 0):String;
            function toFixed(p:* = 0):String;
        }
    }

    [native(class = "StringClass", instance = "String", construct = "override")]
    public final class String {
        public static const length:int = 1;

        public function String(value:* = "");
        public native function get length():int;

        AS3 native function indexOf(s:String = "undefined", i:Number = 0):int;
        AS3 native function lastIndexOf(s:String = "undefined", i:Number = 2147483647):int;
        AS3 native function charAt(i:Number = 0):String;
        AS3 native function charCodeAt(i:Number = 0):Number;
        AS3 function concat(...args):String;
        AS3 native function localeCompare(other:* = undefined):int;
        AS3 function match(p:* = undefined):Array;
        AS3 function replace(p:* = undefined, repl:* = undefined):String;
        AS3 function search(p:* = undefined):int;
        AS3 native function slice(start:Number = 0, end:Number = 2147483647):String;
        AS3 function split(delim:* = undefined, limit:* = 4294967295):Array;
        AS3 native function substring(start:Number = 0, end:Number = 2147483647):String;
        AS3 native function substr(start:Number = 0, len:Number = 2147483647):String;
        AS3 native function toLowerCase():String;
        AS3 native function toUpperCase():String;
        AS3 function toLocaleLowerCase():String;
        AS3 function toLocaleUpperCase():String;
        AS3 function toString():String;
        AS3 function valueOf():String;

        // Integer-typed twins of the searches and slices, for compiled code
        // that already holds integer positions.
        private native function _indexOf(s:String, i:int = 0):int;
        private native function _lastIndexOf(s:String, i:int = 2147483647):int;
        private native function _slice(start:int = 0, end:int = 2147483647):String;
        private native function _substring(start:int = 0, end:int = 2147483647):String;
        private native function _substr(start:int = 0, len:int = 2147483647):String;

        AS3 static native function fromCharCode(...charCodes):String;
        private static native function _match(s:String, p:*):Array;
        private static native function _replace(s:String, p:*, repl:*):String;
        private static native function _search(s:String, p:*):int;
        private static native function _split(s:String, delim:*, limit:uint):Array;

        static initializer {
            // Stored on the class object itself.
            function fromCharCode(...charCodes):String;
            function indexOf(s:String = "undefined", i:Number = 0):int;
            function lastIndexOf(s:String = "undefined", i:Number = 2147483647):int;
            function charAt(i:Number = 0):String;
            function charCodeAt(i:Number = 0):Number;
            function concat(...args):String;
            function localeCompare(other:* = undefined):int;
            function match(p:* = undefined):Array;
            function replace(p:* = undefined, repl:* = undefined):String;
            function search(p:* = undefined):int;
            function slice(start:Number = 0, end:Number = 2147483647):String;
            function split(delim:* = undefined, limit:* = 4294967295):Array;
            function substring(start:Number = 0, end:Number = 2147483647):String;
            function substr(start:Number = 0, len:Number = 2147483647):String;
            // Stored as both toLocaleLowerCase and toLowerCase.
            function toLowerCase():String;
            // Stored as both toLocaleUpperCase and toUpperCase.
            function toUpperCase():String;
            function toString():String;
            function valueOf():String;
        }
    }

    [native(class = "ArrayClass", instance = "ArrayObject")]
    public dynamic class Array {
        public static const CASEINSENSITIVE:uint = 1;
        public static const DESCENDING:uint = 2;
        public static const UNIQUESORT:uint = 4;
        public static const RETURNINDEXEDARRAY:uint = 8;
        public static const NUMERIC:uint = 16;
        public static const length:int = 1;

        // The generic list algorithms: the receiver comes first and may be
        // any object with a length and indexed properties.
        private static function _join(o:*, sep:*):String;
        private static native function _pop(o:*):*;
        private static native function _reverse(o:*):*;
        private static native function _concat(o:*, args:Array):Array;
        private static native function _shift(o:*):*;
        private static native function _slice(o:*, A:Number, B:Number):Array;
        private static native function _unshift(o:*, args:Array):uint;
        private static native function _splice(o:*, args:Array):Array;
        private static native function _sort(o:*, args:Array):*;
        private static native function _sortOn(o:*, names:*, options:*):*;
        private static native function _indexOf(o:*, searchElement:*, fromIndex:int):int;
        private static native function _lastIndexOf(o:*, searchElement:*, fromIndex:int = 0):int;
        private static native function _every(o:*, callback:Function, thisObject:*):Boolean;
        private static native function _filter(o:*, callback:Function, thisObject:*):Array;
        private static native function _forEach(o:*, callback:Function, thisObject:*):void;
        private static native function _map(o:*, callback:Function, thisObject:*):Array;
        private static native function _some(o:*, callback:Function, thisObject:*):Boolean;

        public function Array(...args);

        // Untyped, so that a value beyond uint reaches the setter before a
        // conversion wraps it (4294967296 would become 0 and empty the
        // array): the setter raises RangeError 2108 as _set_length does. The
        // getter answers a uint value; the pair must agree on the type.
        public native function get length():*;
        public native function set length(newLength:*):void;
        // The length store of the natives; the second argument is the first
        // already wrapped to uint. Its name would be set_length, but the
        // generator gives that C++ name to the length setter above, so the
        // method is named _set_length.
        private function _set_length(newLength:*, newLengthUint:uint):void;

        AS3 function join(sep:* = undefined):String;
        AS3 native function pop():*;
        AS3 native function push(...args):uint;
        AS3 function reverse():Array;
        AS3 function concat(...args):Array;
        AS3 function shift():*;
        AS3 function slice(A:* = 0, B:* = 4294967295):Array;
        AS3 native function unshift(...args):uint;
        AS3 function splice(...args):*;
        AS3 function sort(...args):*;
        AS3 function sortOn(names:*, options:* = 0, ...ignored):*;
        AS3 function indexOf(searchElement:*, fromIndex:* = 0):int;
        AS3 function lastIndexOf(searchElement:*, fromIndex:* = 2147483647):int;
        AS3 function every(callback:Function, thisObject:* = null):Boolean;
        AS3 function filter(callback:Function, thisObject:* = null):Array;
        AS3 function forEach(callback:Function, thisObject:* = null):void;
        AS3 function map(callback:Function, thisObject:* = null):Array;
        AS3 function some(callback:Function, thisObject:* = null):Boolean;

        static initializer {
            function join(sep:* = undefined):String;
            function pop():*;
            function toString():String;
            function toLocaleString():String;
            function push(...args):uint;
            function reverse():*;
            function concat(...args):Array;
            function shift():*;
            function slice(A:* = 0, B:* = 4294967295):Array;
            function unshift(...args):uint;
            function splice(...args):*;
            function sort(...args):*;
            function sortOn(names:*, options:* = 0, ...ignored):*;
            function indexOf(searchElement:*, fromIndex:* = 0):int;
            function lastIndexOf(searchElement:*, fromIndex:* = 2147483647):int;
            function every(callback:Function, thisObject:* = null):Boolean;
            function filter(callback:Function, thisObject:* = null):Array;
            function forEach(callback:Function, thisObject:* = null):void;
            function map(callback:Function, thisObject:* = null):Array;
            function some(callback:Function, thisObject:* = null):Boolean;
        }
    }
}

package __AS3__.vec {
    // The unapplied class; Vector.<T> picks one of the specialisations below.
    [native(class = "VectorClass", instance = "ObjectVectorObject", construct = "override")]
    public final dynamic class Vector {
        public function Vector();
    }

    // Elements of any value, and every Vector.<T> whose T is a class.
    [native(class = "ObjectVectorClass", instance = "ObjectVectorObject", construct = "override")]
    internal final dynamic class Vector$object {
        public function Vector$object(length:uint = 0, fixed:Boolean = false);

        private native function newThisType():Vector$object;
        public native function get length():uint;
        public native function set length(value:uint):void;
        public native function get fixed():Boolean;
        public native function set fixed(f:Boolean):void;
        AS3 function toString():String;
        AS3 function toLocaleString():String;
        AS3 function join(separator:String = ","):String;
        private function _concat(items:Array):*;
        AS3 function every(callback:Function, thisObject:Object = null):Boolean;
        AS3 function forEach(callback:Function, thisObject:Object = null):void;
        AS3 function map(callback:Function, thisObject:Object = null):*;
        AS3 native function push(...args):uint;
        private native function _reverse():void;
        AS3 function some(callback:*, thisObject:Object = null):Boolean;
        private function _slice(start:Number = 0, end:Number = 2147483647):*;
        private function _splice(start:*, deleteCount:*, items:Array):*;
        private native function _spliceHelper(insertPoint:uint, insertCount:uint, deleteCount:uint, args:Object, offset:uint):void;
        AS3 native function unshift(...args):uint;
        private native function _filter(callback:Function, thisObject:*):*;
        private native function _map(callback:Function, thisObject:*):*;
        private function clamp(val:Number, len:uint):uint;
        AS3 function concat(...items):Vector$object;
        AS3 function filter(callback:Function, thisObject:Object = null):Vector$object;
        AS3 native function pop():*;
        AS3 function reverse():Vector$object;
        AS3 native function shift():*;
        AS3 function slice(start:Number = 0, end:Number = 2147483647):Vector$object;
        AS3 function sort(comparefn:*):Vector$object;
        AS3 function splice(start:Number, deleteCount:Number, ...items):Vector$object;
        AS3 function indexOf(value:Object, from:Number = 0):Number;
        AS3 function lastIndexOf(value:Object, from:Number = 2147483647):Number;

        private static function castToThisType(item:*):Vector$object;
        private static native function _every(o:*, callback:Function, thisObject:*):Boolean;
        private static native function _forEach(o:*, callback:Function, thisObject:*):void;
        private static native function _some(o:*, callback:Function, thisObject:*):Boolean;
        private static native function _sort(o:*, args:Array):*;

        static initializer {
            function push(...args):uint;
            function toString():String;
            function toLocaleString():String;
            function join(separator:* = undefined):String;
            function concat(...items):*;
            function every(callback:*, thisObject:* = undefined):Boolean;
            function filter(callback:*, thisObject:* = undefined):*;
            function forEach(callback:*, thisObject:* = undefined):void;
            function indexOf(value:*, from:* = undefined):Number;
            function lastIndexOf(value:*, from:* = undefined):Number;
            function map(callback:*, thisObject:* = undefined):*;
            function pop():*;
            function reverse():*;
            function shift():*;
            function slice(start:* = undefined, end:* = undefined):*;
            function some(callback:*, thisObject:* = undefined):Boolean;
            function sort(comparefn:*):*;
            function splice(start:*, deleteCount:*, ...items):*;
            function unshift(...args):uint;
        }
    }

    [native(class = "IntVectorClass", instance = "IntVectorObject", construct = "override")]
    internal final dynamic class Vector$int {
        public function Vector$int(length:uint = 0, fixed:Boolean = false);

        private native function newThisType():Vector$int;
        public native function get length():uint;
        public native function set length(value:uint):void;
        public native function get fixed():Boolean;
        public native function set fixed(f:Boolean):void;
        AS3 function toString():String;
        AS3 function toLocaleString():String;
        AS3 function join(separator:String = ","):String;
        private function _concat(items:Array):*;
        AS3 function every(callback:Function, thisObject:Object = null):Boolean;
        AS3 function forEach(callback:Function, thisObject:Object = null):void;
        AS3 function map(callback:Function, thisObject:Object = null):*;
        AS3 native function push(...args):uint;
        private native function _reverse():void;
        AS3 function some(callback:*, thisObject:Object = null):Boolean;
        private function _slice(start:Number = 0, end:Number = 2147483647):*;
        private function _splice(start:*, deleteCount:*, items:Array):*;
        private native function _spliceHelper(insertPoint:uint, insertCount:uint, deleteCount:uint, args:Object, offset:uint):void;
        AS3 native function unshift(...args):uint;
        private native function _filter(callback:Function, thisObject:*):*;
        private native function _map(callback:Function, thisObject:*):*;
        private function clamp(val:Number, len:uint):uint;
        AS3 function concat(...items):Vector$int;
        AS3 function filter(callback:Function, thisObject:Object = null):Vector$int;
        AS3 native function pop():int;
        AS3 function reverse():Vector$int;
        AS3 native function shift():int;
        AS3 function slice(start:Number = 0, end:Number = 2147483647):Vector$int;
        AS3 function sort(comparefn:*):Vector$int;
        AS3 function splice(start:Number, deleteCount:Number, ...items):Vector$int;
        AS3 function indexOf(value:int, from:Number = 0):Number;
        AS3 function lastIndexOf(value:int, from:Number = 2147483647):Number;

        private static function castToThisType(item:*):Vector$int;
        private static native function _every(o:*, callback:Function, thisObject:*):Boolean;
        private static native function _forEach(o:*, callback:Function, thisObject:*):void;
        private static native function _some(o:*, callback:Function, thisObject:*):Boolean;
        private static native function _sort(o:*, args:Array):*;

        static initializer {
            function push(...args):uint;
            function toString():String;
            function toLocaleString():String;
            function join(separator:* = undefined):String;
            function concat(...items):*;
            function every(callback:*, thisObject:* = undefined):Boolean;
            function filter(callback:*, thisObject:* = undefined):*;
            function forEach(callback:*, thisObject:* = undefined):void;
            function indexOf(value:*, from:* = undefined):Number;
            function lastIndexOf(value:*, from:* = undefined):Number;
            function map(callback:*, thisObject:* = undefined):*;
            function pop():*;
            function reverse():*;
            function shift():*;
            function slice(start:* = undefined, end:* = undefined):*;
            function some(callback:*, thisObject:* = undefined):Boolean;
            function sort(comparefn:*):*;
            function splice(start:*, deleteCount:*, ...items):*;
            function unshift(...args):uint;
        }
    }

    [native(class = "UIntVectorClass", instance = "UIntVectorObject", construct = "override")]
    internal final dynamic class Vector$uint {
        public function Vector$uint(length:uint = 0, fixed:Boolean = false);

        private native function newThisType():Vector$uint;
        public native function get length():uint;
        public native function set length(value:uint):void;
        public native function get fixed():Boolean;
        public native function set fixed(f:Boolean):void;
        AS3 function toString():String;
        AS3 function toLocaleString():String;
        AS3 function join(separator:String = ","):String;
        private function _concat(items:Array):*;
        AS3 function every(callback:Function, thisObject:Object = null):Boolean;
        AS3 function forEach(callback:Function, thisObject:Object = null):void;
        AS3 function map(callback:Function, thisObject:Object = null):*;
        AS3 native function push(...args):uint;
        private native function _reverse():void;
        AS3 function some(callback:*, thisObject:Object = null):Boolean;
        private function _slice(start:Number = 0, end:Number = 2147483647):*;
        private function _splice(start:*, deleteCount:*, items:Array):*;
        private native function _spliceHelper(insertPoint:uint, insertCount:uint, deleteCount:uint, args:Object, offset:uint):void;
        AS3 native function unshift(...args):uint;
        private native function _filter(callback:Function, thisObject:*):*;
        private native function _map(callback:Function, thisObject:*):*;
        private function clamp(val:Number, len:uint):uint;
        AS3 function concat(...items):Vector$uint;
        AS3 function filter(callback:Function, thisObject:Object = null):Vector$uint;
        AS3 native function pop():uint;
        AS3 function reverse():Vector$uint;
        AS3 native function shift():uint;
        AS3 function slice(start:Number = 0, end:Number = 2147483647):Vector$uint;
        AS3 function sort(comparefn:*):Vector$uint;
        AS3 function splice(start:Number, deleteCount:Number, ...items):Vector$uint;
        AS3 function indexOf(value:uint, from:Number = 0):Number;
        AS3 function lastIndexOf(value:uint, from:Number = 2147483647):Number;

        private static function castToThisType(item:*):Vector$uint;
        private static native function _every(o:*, callback:Function, thisObject:*):Boolean;
        private static native function _forEach(o:*, callback:Function, thisObject:*):void;
        private static native function _some(o:*, callback:Function, thisObject:*):Boolean;
        private static native function _sort(o:*, args:Array):*;

        static initializer {
            function push(...args):uint;
            function toString():String;
            function toLocaleString():String;
            function join(separator:* = undefined):String;
            function concat(...items):*;
            function every(callback:*, thisObject:* = undefined):Boolean;
            function filter(callback:*, thisObject:* = undefined):*;
            function forEach(callback:*, thisObject:* = undefined):void;
            function indexOf(value:*, from:* = undefined):Number;
            function lastIndexOf(value:*, from:* = undefined):Number;
            function map(callback:*, thisObject:* = undefined):*;
            function pop():*;
            function reverse():*;
            function shift():*;
            function slice(start:* = undefined, end:* = undefined):*;
            function some(callback:*, thisObject:* = undefined):Boolean;
            function sort(comparefn:*):*;
            function splice(start:*, deleteCount:*, ...items):*;
            function unshift(...args):uint;
        }
    }

    [native(class = "DoubleVectorClass", instance = "DoubleVectorObject", construct = "override")]
    internal final dynamic class Vector$double {
        public function Vector$double(length:uint = 0, fixed:Boolean = false);

        private native function newThisType():Vector$double;
        public native function get length():uint;
        public native function set length(value:uint):void;
        public native function get fixed():Boolean;
        public native function set fixed(f:Boolean):void;
        AS3 function toString():String;
        AS3 function toLocaleString():String;
        AS3 function join(separator:String = ","):String;
        private function _concat(items:Array):*;
        AS3 function every(callback:Function, thisObject:Object = null):Boolean;
        AS3 function forEach(callback:Function, thisObject:Object = null):void;
        AS3 function map(callback:Function, thisObject:Object = null):*;
        AS3 native function push(...args):uint;
        private native function _reverse():void;
        AS3 function some(callback:*, thisObject:Object = null):Boolean;
        private function _slice(start:Number = 0, end:Number = 2147483647):*;
        private function _splice(start:*, deleteCount:*, items:Array):*;
        private native function _spliceHelper(insertPoint:uint, insertCount:uint, deleteCount:uint, args:Object, offset:uint):void;
        AS3 native function unshift(...args):uint;
        private native function _filter(callback:Function, thisObject:*):*;
        private native function _map(callback:Function, thisObject:*):*;
        private function clamp(val:Number, len:uint):uint;
        AS3 function concat(...items):Vector$double;
        AS3 function filter(callback:Function, thisObject:Object = null):Vector$double;
        AS3 native function pop():Number;
        AS3 function reverse():Vector$double;
        AS3 native function shift():Number;
        AS3 function slice(start:Number = 0, end:Number = 2147483647):Vector$double;
        AS3 function sort(comparefn:*):Vector$double;
        AS3 function splice(start:Number, deleteCount:Number, ...items):Vector$double;
        AS3 function indexOf(value:Number, from:Number = 0):Number;
        AS3 function lastIndexOf(value:Number, from:Number = 2147483647):Number;

        private static function castToThisType(item:*):Vector$double;
        private static native function _every(o:*, callback:Function, thisObject:*):Boolean;
        private static native function _forEach(o:*, callback:Function, thisObject:*):void;
        private static native function _some(o:*, callback:Function, thisObject:*):Boolean;
        private static native function _sort(o:*, args:Array):*;

        static initializer {
            function push(...args):uint;
            function toString():String;
            function toLocaleString():String;
            function join(separator:* = undefined):String;
            function concat(...items):*;
            function every(callback:*, thisObject:* = undefined):Boolean;
            function filter(callback:*, thisObject:* = undefined):*;
            function forEach(callback:*, thisObject:* = undefined):void;
            function indexOf(value:*, from:* = undefined):Number;
            function lastIndexOf(value:*, from:* = undefined):Number;
            function map(callback:*, thisObject:* = undefined):*;
            function pop():*;
            function reverse():*;
            function shift():*;
            function slice(start:* = undefined, end:* = undefined):*;
            function some(callback:*, thisObject:* = undefined):Boolean;
            function sort(comparefn:*):*;
            function splice(start:*, deleteCount:*, ...items):*;
            function unshift(...args):uint;
        }
    }
}

package nerith {
    // Flags of describeTypeJSON.
    public const HIDE_NSURI_METHODS:uint = 1;
    public const INCLUDE_BASES:uint = 2;
    public const INCLUDE_INTERFACES:uint = 4;
    public const INCLUDE_VARIABLES:uint = 8;
    public const INCLUDE_ACCESSORS:uint = 16;
    public const INCLUDE_METHODS:uint = 32;
    public const INCLUDE_METADATA:uint = 64;
    public const INCLUDE_CONSTRUCTOR:uint = 128;
    public const INCLUDE_TRAITS:uint = 256;
    public const USE_ITRAITS:uint = 512;
    public const HIDE_OBJECT:uint = 1024;
    // Every flag above but USE_ITRAITS.
    public const ZARVO10_FLAGS:uint = 1535;

    // The element templates describeType copies; made by the script
    // initializer once XML exists.
    internal const extendsXml:XML;
    internal const implementsXml:XML;
    internal const constructorXml:XML;
    internal const constantXml:XML;
    internal const variableXml:XML;
    internal const accessorXml:XML;
    internal const methodXml:XML;
    internal const parameterXml:XML;
    internal const metadataXml:XML;
    internal const argXml:XML;
    internal const typeXml:XML;
    internal const factoryXml:XML;

    [native("Toplevel::describeTypeJSON")]
    internal native function describeTypeJSON(o:*, flags:uint):Object;
    [native("Toplevel::getQualifiedClassName")]
    public native function getQualifiedClassName(value:*):String;
    [native("Toplevel::getQualifiedSuperclassName")]
    public native function getQualifiedSuperclassName(value:*):String;

    public function describeType(value:*, flags:uint):XML;
    internal function describeTraits(x:XML, o:Object):void;
    internal function describeParams(x:XML, o:Object):void;
    internal function describeMetadata(x:XML, a:Array):void;
    internal function finish(x:XML, o:Object):void;
}
