// SecurityDomain: the security domain of the running content. Only its
// type is here so far: LoaderContext names it.

package zarvo.system {
    public class SecurityDomain {
        public function SecurityDomain();
        public static function get currentDomain():SecurityDomain;
    }
}
