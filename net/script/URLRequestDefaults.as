// URLRequestDefaults: the settings a new URLRequest starts with, and the
// login credentials of hosts. Application content only: every member raises
// SecurityError 3205 in any other sandbox. A changed default reaches only
// requests made afterwards.

package zarvo.net {
    [native(class = "URLRequestDefaultsClass")]
    public final class URLRequestDefaults {
        private static var _followRedirects:Boolean = true;
        private static var _manageCookies:Boolean = true;
        private static var _authenticate:Boolean = true;
        private static var _useCache:Boolean = true;
        private static var _cacheResponse:Boolean = true;
        public static const kApplicationFeatureSecurityError:uint = 3205;
        private static var _userAgent:String;
        private static var _loginCredentials:*;
        private static var _defaultUserAgent:String;
        private static var _idleTimeout:Number = 0;

        public function URLRequestDefaults();

        public static function get followRedirects():Boolean;
        public static function set followRedirects(value:Boolean):void;
        public static function get manageCookies():Boolean;
        public static function set manageCookies(value:Boolean):void;
        public static function get authenticate():Boolean;
        public static function set authenticate(value:Boolean):void;
        public static function get useCache():Boolean;
        public static function set useCache(value:Boolean):void;
        public static function get cacheResponse():Boolean;
        public static function set cacheResponse(value:Boolean):void;
        // RangeError 2006 for a negative value.
        public static function get idleTimeout():Number;
        public static function set idleTimeout(value:Number):void;
        // The default user-agent text when none (or "") was set.
        public static function get userAgent():String;
        public static function set userAgent(value:String):void;
        public static function setLoginCredentialsForHost(hostname:String, user:String, password:String):*;

        private static native function initLoginCredentials():*;
        private static native function initUA():String;
    }
}
