// SecurityDomain: the security domain of the running content. Each domain
// has one such object while it lives, made by currentDomain; script code
// cannot make one (ArgumentError 2012).

package zarvo.system {
    [native(class = "SecurityDomainClass", instance = "SecurityDomainObject", gc = "exact")]
    public class SecurityDomain {
        public function SecurityDomain();
        private native function ctor_impl():void;

        // Null when no content's code runs.
        public static native function get currentDomain():SecurityDomain;
        // There are no domain ids here: null.
        [API(680)]
        public native function get domainID():String;
    }
}
