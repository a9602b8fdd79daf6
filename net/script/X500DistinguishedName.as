// X500DistinguishedName: the subject or issuer of a certificate. Without
// certificate data on this platform every name field reads null.

package zarvo.security {
    public class X500DistinguishedName {
        public function X500DistinguishedName();
        public function get commonName():String;
        public function get organizationName():String;
        public function get organizationalUnitName():String;
        public function get localityName():String;
        public function get stateOrProvinceName():String;
        public function get countryName():String;
    }
}
