// Date: the time value and its fields are the natives'; the script side adds
// the accessor properties, the string forms by format number and the
// prototype functions.

package {
    [native(class = "DateClass", instance = "DateObject", construct = "override")]
    public dynamic class Date {
        public static const length:int = 7;

        public static native function parse(s:*):Number;
        public static native function UTC(year:*, month:*, date:* = 1, hours:* = 0, minutes:* = 0, seconds:* = 0, ms:* = 0, ...rest):Number;

        // The class object interprets the arguments.
        public function Date(year:* = undefined, month:* = undefined, date:* = undefined, hours:* = undefined, minutes:* = undefined, seconds:* = undefined, ms:* = undefined);

        AS3 native function valueOf():Number;
        AS3 native function getUTCFullYear():Number;
        AS3 native function getUTCMonth():Number;
        AS3 native function getUTCDate():Number;
        AS3 native function getUTCDay():Number;
        AS3 native function getUTCHours():Number;
        AS3 native function getUTCMinutes():Number;
        AS3 native function getUTCSeconds():Number;
        AS3 native function getUTCMilliseconds():Number;
        AS3 native function getFullYear():Number;
        AS3 native function getMonth():Number;
        AS3 native function getDate():Number;
        AS3 native function getDay():Number;
        AS3 native function getHours():Number;
        AS3 native function getMinutes():Number;
        AS3 native function getSeconds():Number;
        AS3 native function getMilliseconds():Number;
        AS3 native function getTimezoneOffset():Number;
        AS3 native function getTime():Number;

        // Format numbers 0..6: toString, toDateString, toTimeString,
        // toLocaleString, toLocaleDateString, toLocaleTimeString, toUTCString.
        private native function _toString(index:int):String;
        private native function _setTime(value:Number):Number;
        private native function _get(index:int):Number;
        // Each takes exactly the arguments the script passed and sets only
        // those fields.
        private native function _setFullYear(...rest):Number;
        private native function _setMonth(...rest):Number;
        private native function _setDate(...rest):Number;
        private native function _setHours(...rest):Number;
        private native function _setMinutes(...rest):Number;
        private native function _setSeconds(...rest):Number;
        private native function _setMilliseconds(...rest):Number;
        private native function _setUTCFullYear(...rest):Number;
        private native function _setUTCMonth(...rest):Number;
        private native function _setUTCDate(...rest):Number;
        private native function _setUTCHours(...rest):Number;
        private native function _setUTCMinutes(...rest):Number;
        private native function _setUTCSeconds(...rest):Number;
        private native function _setUTCMilliseconds(...rest):Number;

        AS3 function setTime(t:* = undefined):Number;
        AS3 function toString():String;
        AS3 function toDateString():String;
        AS3 function toTimeString():String;
        AS3 function toLocaleString():String;
        AS3 function toLocaleDateString():String;
        AS3 function toLocaleTimeString():String;
        AS3 function toUTCString():String;
        // These forward the arguments actually passed, not the declared ones:
        // a setter given one value changes one field.
        AS3 function setFullYear(year:* = undefined, month:* = undefined, date:* = undefined):Number { arguments; }
        AS3 function setMonth(month:* = undefined, date:* = undefined):Number { arguments; }
        AS3 function setDate(date:* = undefined):Number { arguments; }
        AS3 function setHours(hours:* = undefined, minutes:* = undefined, seconds:* = undefined, ms:* = undefined):Number { arguments; }
        AS3 function setMinutes(minutes:* = undefined, seconds:* = undefined, ms:* = undefined):Number { arguments; }
        AS3 function setSeconds(seconds:* = undefined, ms:* = undefined):Number { arguments; }
        AS3 function setMilliseconds(ms:* = undefined):Number { arguments; }
        AS3 function setUTCFullYear(year:* = undefined, month:* = undefined, date:* = undefined):Number { arguments; }
        AS3 function setUTCMonth(month:* = undefined, date:* = undefined):Number { arguments; }
        AS3 function setUTCDate(date:* = undefined):Number { arguments; }
        AS3 function setUTCHours(hours:* = undefined, minutes:* = undefined, seconds:* = undefined, ms:* = undefined):Number { arguments; }
        AS3 function setUTCMinutes(minutes:* = undefined, seconds:* = undefined, ms:* = undefined):Number { arguments; }
        AS3 function setUTCSeconds(seconds:* = undefined, ms:* = undefined):Number { arguments; }
        AS3 function setUTCMilliseconds(ms:* = undefined):Number { arguments; }

        public function get fullYear():Number;
        public function set fullYear(value:Number):void;
        public function get month():Number;
        public function set month(value:Number):void;
        public function get date():Number;
        public function set date(value:Number):void;
        public function get hours():Number;
        public function set hours(value:Number):void;
        public function get minutes():Number;
        public function set minutes(value:Number):void;
        public function get seconds():Number;
        public function set seconds(value:Number):void;
        public function get milliseconds():Number;
        public function set milliseconds(value:Number):void;
        public function get fullYearUTC():Number;
        public function set fullYearUTC(value:Number):void;
        public function get monthUTC():Number;
        public function set monthUTC(value:Number):void;
        public function get dateUTC():Number;
        public function set dateUTC(value:Number):void;
        public function get hoursUTC():Number;
        public function set hoursUTC(value:Number):void;
        public function get minutesUTC():Number;
        public function set minutesUTC(value:Number):void;
        public function get secondsUTC():Number;
        public function set secondsUTC(value:Number):void;
        public function get millisecondsUTC():Number;
        public function set millisecondsUTC(value:Number):void;
        public function get time():Number;
        public function set time(value:Number):void;
        public function get timezoneOffset():Number;
        public function get day():Number;
        public function get dayUTC():Number;

        static initializer {
            function setTime(t:* = undefined):Number;
            function valueOf():*;
            function toString():String;
            function toDateString():String;
            function toTimeString():String;
            function toLocaleString():String;
            function toLocaleDateString():String;
            function toLocaleTimeString():String;
            function toUTCString():String;
            function toJSON(k:String):*;
            function getUTCFullYear():Number;
            function getUTCMonth():Number;
            function getUTCDate():Number;
            function getUTCDay():Number;
            function getUTCHours():Number;
            function getUTCMinutes():Number;
            function getUTCSeconds():Number;
            function getUTCMilliseconds():Number;
            function getFullYear():Number;
            function getMonth():Number;
            function getDate():Number;
            function getDay():Number;
            function getHours():Number;
            function getMinutes():Number;
            function getSeconds():Number;
            function getMilliseconds():Number;
            function getTimezoneOffset():Number;
            function getTime():Number;
            // The setters forward the arguments actually passed (see above).
            function setFullYear(year:* = undefined, month:* = undefined, date:* = undefined):Number { arguments; }
            function setMonth(month:* = undefined, date:* = undefined):Number { arguments; }
            function setDate(date:* = undefined):Number { arguments; }
            function setHours(hours:* = undefined, minutes:* = undefined, seconds:* = undefined, ms:* = undefined):Number { arguments; }
            function setMinutes(minutes:* = undefined, seconds:* = undefined, ms:* = undefined):Number { arguments; }
            function setSeconds(seconds:* = undefined, ms:* = undefined):Number { arguments; }
            function setMilliseconds(ms:* = undefined):Number { arguments; }
            function setUTCFullYear(year:* = undefined, month:* = undefined, date:* = undefined):Number { arguments; }
            function setUTCMonth(month:* = undefined, date:* = undefined):Number { arguments; }
            function setUTCDate(date:* = undefined):Number { arguments; }
            function setUTCHours(hours:* = undefined, minutes:* = undefined, seconds:* = undefined, ms:* = undefined):Number { arguments; }
            function setUTCMinutes(minutes:* = undefined, seconds:* = undefined, ms:* = undefined):Number { arguments; }
            function setUTCSeconds(seconds:* = undefined, ms:* = undefined):Number { arguments; }
            function setUTCMilliseconds(ms:* = undefined):Number { arguments; }
        }
    }
}
