// X509Certificate: a server's certificate as a secure socket would give it.
// No secure socket exists on this platform, so a certificate holds no data:
// version reads 0 and every other field null.

package zarvo.security {
    import zarvo.utils.ByteArray;

    public class X509Certificate {
        public function X509Certificate();
        public function get version():uint;
        public function get serialNumber():String;
        public function get signatureAlgorithmOID():String;
        public function get signatureAlgorithmParams():ByteArray;
        public function get issuer():X500DistinguishedName;
        public function get validNotBefore():Date;
        public function get validNotAfter():Date;
        public function get subject():X500DistinguishedName;
        public function get subjectPublicKeyAlgorithmOID():String;
        public function get subjectPublicKey():String;
        public function get issuerUniqueID():String;
        public function get subjectUniqueID():String;
        public function get encoded():ByteArray;
    }
}
