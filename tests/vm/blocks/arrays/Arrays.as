package arrays {
    // Each function answers a text that the test compares; the script each
    // stands for is written beside its body. "hole" marks a missing element.

    // var a = [3, undefined, , 1]; a.sort(); elements; a.length; 3 in a
    public function sortWithHoles():String;
    // [10, 9, 1].sort()
    public function sortAsStrings():String;
    // [1, null, undefined, 2].join()
    public function joinNulls():String;
    // var a = [10, 20, 30, 40]; a.splice(1); and a
    public function spliceToTheEnd():String;
    // Array.prototype.unshift.call({0: "p", 2: "q", length: 3}, "a", "b")
    public function unshiftOnAnObject():String;
    // var a = []; a[4294967295] = 1; a.length
    public function storeAtTheLastName():String;
    // new Array(n)
    public function newArrayOf(n:*):Array;
    // [1, 2, 3].every(function () { return 1; })
    public function everyAnsweringOne():String {
        function ():*;
    }
    // [].splice()
    public function spliceWithoutArguments():String;
    // [10, 9, 1].sort(Array.NUMERIC | Array.DESCENDING)
    public function sortNumericDescending():String;
    // var a = [30, 10, 20]; a.sort(Array.RETURNINDEXEDARRAY); and a
    public function sortReturningIndexes():String;
    // [2, 1, 2].sort(Array.UNIQUESORT); and the array
    public function sortUnique():String;
    // [1, undefined].sort(Array.NUMERIC)
    public function sortNumericOverUndefined():*;
    // [268435455, -268435456, 0].sort(Array.NUMERIC); [Infinity, Infinity].sort(UNIQUESORT)
    public function sortFarApartAndInfinite():String;
    // [3, 1, 2].sort(function (a, b) { throw a; })
    public function sortWithThrowingComparator():* {
        function (a:*, b:*):*;
    }
    // [3, 1, 5, 2, 4] sorted by comparators whose results are a Number
    // (a - b), an int (b - a), a fraction ((a - b) / 8), a String
    // (String(a - b)) and, through a method closure, the Number of byNumber,
    // then [3, "1", 5.5, "2", 4] by the first; the six orders joined by ";".
    public function sortWithTypedComparators():String {
        function (a:Number, b:Number):Number;
        function (a:int, b:int):int;
        function (a:*, b:*):Number;
        function (a:*, b:*):*;
    }
    // return a - b;
    public function byNumber(a:Number, b:Number):Number;
    // The comparators of every kind of parameter and result, in an array:
    //   function (a:Number, b:Number):Number { return a - b; }
    //   function (a:int, b:uint):int { return a ^ b; }
    //   function (a:*, b:*):* { return a; }
    //   function (a:String, b:Boolean):Boolean { return a == null || b; }
    //   function (a:Array, b:*):uint { return a == null ? 1 : 2; }
    //   function (a:*, b:*):* { throw b; }
    // and byNumber, through its method closure.
    public function comparatorsOfEveryKind():Array {
        function (a:Number, b:Number):Number;
        function (a:int, b:uint):int;
        function (a:*, b:*):*;
        function (a:String, b:Boolean):Boolean;
        function (a:Array, b:*):uint;
        function (a:*, b:*):*;
    }
    // [5, 3, 8, 1, 9, 2] sorted by comparators answering (a - b) / 4, NaN,
    // String(a - b), a > b, and a - b after this[0] = 0 (`this` is the array
    // being sorted); the orders joined by ";".
    public function sortByOddResults():String {
        function (a:*, b:*):Number;
        function (a:*, b:*):Number;
        function (a:*, b:*):*;
        function (a:*, b:*):Boolean;
        function (a:*, b:*):Number;
    }
    // var a = [5, 3, 8, 1, 9, 2];
    // a.sort(function (x, y) { this.calls = int(this.calls) + 1;
    //     if (this.calls == 4) throw "fourth"; return x - y; });
    public function sortThrowingOnTheFourthCall():* {
        function (a:*, b:*):*;
    }
    // var a = [1]; a.push(a); a.join()
    public function joinCyclic():String;
    // var a = [1, 2]; a["length"] = n; a.length
    public function storeLength(n:*):String;
    // Array.prototype.push.call({length: 4294967295}, 1)
    public function pushPastTheLastIndex():*;
    // A sparse array of length 4294967295 holding 7 at 5 and 9 at 100:
    // indexOf, lastIndexOf, slice, reverse, sort, then join of it cut short.
    public function sparseHugeLength():String;
    // var a = []; for (var i = 0; i < n; i++) a[i] = i; a.x = 1; a.y = 2;
    // var met = 0; for (var k in a) { delete a[k]; met++; }
    // var left = 0; for (k in a) left++;
    // return met + ";" + left + ";" + a.length;
    public function deleteEachAsWalked(n:int):String;

    // var v = new Vector.<int>(2, fixed); v[index] = 1; return v.length + ";" + v.join();
    public function vectorStore(fixed:Boolean, index:int):String;
    // var v = new Vector.<int>(2, fixed); v.push(3); return v.join();
    public function vectorPush(fixed:Boolean):String;
    // var v = new Vector.<int>(2, fixed); v.length = n; return v.join();
    public function vectorSetLength(fixed:Boolean, n:*):String;
    // Vector.<int>(1, 2)
    public function convertWithTwoArguments():*;
    // var v = Vector.<int>([1, 2.7, "3"]); return v.join() + ";" + (Vector.<int>(v) === v);
    public function convertAnArray():String;
    // var u = new Vector.<uint>(); u.push(-1); return String(u[0]);
    public function uintVectorOfMinusOne():String;
    // var v = new Vector.<*>(); v.push(undefined); v[1] = undefined; return v.join();
    public function objectVectorOfUndefined():String;
    // return Vector.<Marker> === Vector.<Marker>;
    public function vectorOfMarkerTwice():Boolean;
    // var v = new Vector.<Marker>(); v.push(new Marker()); v.push(1) throws TypeError 1034
    public function markerVectorOfANumber():*;
    // return Vector.<Marker>;
    public function vectorOfMarker():Class;
    // return Vector.<Vector.<Marker>>;
    public function vectorOfMarkerVectors():Class;
    // var v = Vector.<int>([3, 10, 2]); v.sort(Array.NUMERIC); v.sort(function...) by strings;
    // return v.join() + ";" + v.slice(1).join() + ";" + v.indexOf(10) + ";" + v.concat(v).join();
    public function intVectorMethods():String;

    // The types the bodies apply and make, named once so that the block
    // refers to them.
    internal var anyVector:Vector;
    internal var anyInt:int;
    internal var anyUint:uint;
    // Declared vector types of the builtin element kinds resolve to the
    // core library's own classes' types.
    public var ints:Vector.<int>;
    public var anything:Vector.<*>;
    // Declared vector types of a class of this block are the types of the
    // classes that applying Vector makes.
    public var markers:Vector.<Marker>;
    public var markerVectors:Vector.<Vector.<Marker>>;

    public class Marker {
        public function Marker();
    }

    // A sealed class derived from Array, and a dynamic one derived from
    // that: whether their instances hold elements depends on the level of
    // the code that made the classes.
    public class SealedList extends Array {
        public function SealedList();
    }
    public dynamic class OpenList extends SealedList {
        public function OpenList();
    }

    // return new SealedList(); and new OpenList();
    public function newSealedList():Array;
    public function newOpenList():Array;
}
