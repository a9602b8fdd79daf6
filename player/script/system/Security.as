// Security: the sandbox of the calling content, the domains it grants
// access to, its policy files, and the sandbox bridge: values that cross
// between sandboxes are copies, and functions cross as proxies made here.

package zarvo.system {
    [native(class = "SecurityClass", construct = "none")]
    public final class Security {
        public static const REMOTE:String = "remote";
        public static const LOCAL_WITH_FILE:String = "localWithFile";
        public static const LOCAL_WITH_NETWORK:String = "localWithNetwork";
        public static const LOCAL_TRUSTED:String = "localTrusted";
        [API(661)]
        public static const APPLICATION:String = "application";

        public function Security();

        public static native function get sandboxType():String;
        [API(672)]
        public static native function get pageDomain():String;
        public static native function get exactSettings():Boolean;
        public static native function set exactSettings(value:Boolean):void;
        public static native function get disableAVM1Loading():Boolean;
        public static native function set disableAVM1Loading(value:Boolean):void;
        public static native function allowDomain(...domains):void;
        public static native function allowInsecureDomain(...domains):void;
        public static native function loadPolicyFile(url:String):void;
        public static native function showSettings(panel:String = "default"):void;
        // Copies of args made for the toplevel of `toplevel` (from the
        // caller's); null for a toplevel that is no object or null args.
        public static native function duplicateSandboxBridgeInputArguments(toplevel:Object, args:Array):Array;
        // A copy of value made for the caller's toplevel (from the toplevel
        // of `toplevel`); null for a toplevel that is no object.
        public static native function duplicateSandboxBridgeOutputArgument(toplevel:Object, value:*):*;
        // A function that calls targetFunc on targetObj with copies of its
        // arguments made for srcToplevel and answers a copy of the result
        // made for destToplevel.
        public static function createSandboxBridgeProxyFunction(targetFunc:Object, targetObj:Object,
                                                                srcToplevel:Object, destToplevel:Object):Object {
            activation {
                var targetFunc:Object;
                var targetObj:Object;
                var srcToplevel:Object;
                var destToplevel:Object;
            }
            function (...args):*;
        }
    }
}
