// GroupSpecifier: builds the "G:" text that names and configures a
// peer-to-peer group, and the authorizations text with its passwords.
// Every field is the hex text of one option (or of several, for the two
// lists), empty when absent; the groupspec puts them in a fixed order
// whatever the order of the calls.

package zarvo.net {
    import zarvo.events.EventDispatcher;
    import zarvo.utils.ByteArray;

    [native(class = "GroupspecClass", instance = "GroupspecObject", gc = "exact")]
    public class GroupSpecifier extends EventDispatcher {
        private var m_routing:String;
        private var m_multicast:String;
        private var m_objectReplication:String;
        private var m_posting:String;
        private var m_publishAuthHash:String;
        private var m_postingAuthHash:String;
        private var m_ipMulticastAddresses:String;
        private var m_bootstrapPeers:String;
        private var m_openServerChannel:String;
        private var m_disablePeerToPeer:String;
        private var m_tag:String;
        private var m_unique:String;
        private var m_publishAuth:String;
        private var m_postingAuth:String;
        private var m_ipMulticastMemberUpdates:String;
        private var m_minGroupspecVersion:int;

        // ArgumentError "Name can not be empty" for null or "".
        public function GroupSpecifier(name:String);

        public function makeUnique():void;
        public function get routingEnabled():Boolean;
        public function set routingEnabled(enabled:Boolean):void;
        public function get multicastEnabled():Boolean;
        public function set multicastEnabled(enabled:Boolean):void;
        public function get objectReplicationEnabled():Boolean;
        public function set objectReplicationEnabled(enabled:Boolean):void;
        public function get postingEnabled():Boolean;
        public function set postingEnabled(enabled:Boolean):void;
        public function get peerToPeerDisabled():Boolean;
        public function set peerToPeerDisabled(disable:Boolean):void;
        public function get ipMulticastMemberUpdatesEnabled():Boolean;
        public function set ipMulticastMemberUpdatesEnabled(enabled:Boolean):void;
        public function get serverChannelEnabled():Boolean;
        public function set serverChannelEnabled(enabled:Boolean):void;
        public function setPublishPassword(password:String = null, salt:String = null):void;
        public function setPostingPassword(password:String = null, salt:String = null):void;
        public function addBootstrapPeer(peerID:String):void;
        public function addIPMulticastAddress(address:String, port:* = null, source:String = null):void;
        public function groupspecWithoutAuthorizations():String;
        public function authorizations():String;
        public function groupspecWithAuthorizations():String;
        override public function toString():String;
        [API(684)]
        public function get minGroupspecVersion():int;
        [API(684)]
        public function set minGroupspecVersion(version:int):void;
        [API(684)]
        public static function get maxSupportedGroupspecVersion():int;
        public static function encodePostingAuthorization(password:String):String;
        public static function encodePublishAuthorization(password:String):String;
        public static function encodeIPMulticastAddressSpec(address:String, port:* = null,
                                                            source:String = null):String;
        public static function encodeBootstrapPeerIDSpec(peerID:String):String;

        private function clearIPMulticastAddresses():void;
        private function clearBootstrapPeers():void;
        private function groupspecExtras():String;
        private native function get swfVersion():int;
        private static function toOption(type:uint, value:String):String;
        private static function vlu(v:uint):String;
        private static function hexByte(v:uint):String;
        private static function byteArrayToHex(b:ByteArray):String;
        private static function stringToBytes(s:String):ByteArray;
        private static function SHA256(b:ByteArray):String;
        private static function SaltedSHA256(salt:String, data:ByteArray):String;
        private static function inet_ptohex4(address:String, port:* = null):String;
        private static function inet_ptohex6(address:String, port:* = null):String;
        private static function encodeIPMulticastAddress(address:String, port:*, source:String):String;
        private static native function calcSHA256Digest(bytes:ByteArray):String;
        private static native function GetCryptoRandomString(count:uint):String;
    }
}
