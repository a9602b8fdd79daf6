// SecureSocket: a Socket over TLS, which script content cannot make on this
// platform: isSupported is false and making one raises
// IllegalOperationError 2014. The result codes and their certificate
// verdicts are still the class's.

package zarvo.net {
    import zarvo.utils.ByteArray;

    public class SecureSocket extends Socket {
        public static const SSL_OK:uint = 0;
        public static const SSL_NOT_AVAILABLE:uint = 1;
        public static const SSL_NO_CONNECTION:uint = 2;
        public static const SSL_HANDSHAKE_FAILED:uint = 3;
        public static const SSL_API_FAILURE:uint = 4;
        public static const SSL_CERT_EXPIRED:uint = 5;
        public static const SSL_CERT_PRINCIPAL_MISMATCH:uint = 6;
        public static const SSL_CERT_UNTRUSTED_SIGNERS:uint = 7;
        public static const SSL_CERT_REVOKED:uint = 8;
        public static const SSL_CERT_INVALID:uint = 9;
        public static const SSL_CERT_INVALID_CHAIN:uint = 10;
        public static const SSL_CERT_NOT_YET_VALID:uint = 11;
        public static const SSL_CERT_API_ERROR:uint = 12;

        public function SecureSocket();
        public static function get isSupported():Boolean;
        public function get serverCertificateStatus():String;
        public function get serverCertificate():Object;
        public function addBinaryChainBuildingCertificate(certificate:ByteArray, trusted:Boolean):void;
    }
}
