// LoaderContext: how a Loader places what it loads: the domains, whether a
// policy file is checked, whether loaded bytes may bring code, the parent
// the content is added to, its parameters and when an image is decoded.
// The Loader reads the fields by name when it loads.

package zarvo.system {
    import zarvo.display.DisplayObjectContainer;

    public class LoaderContext {
        public var checkPolicyFile:Boolean;
        public var applicationDomain:ApplicationDomain;
        public var securityDomain:SecurityDomain;
        // False for content of the application sandbox.
        public var allowCodeImport:Boolean;
        [API(670)]
        public var requestedContentParent:DisplayObjectContainer;
        [API(670)]
        public var parameters:Object;
        [API(671, 674)]
        public var imageDecodingPolicy:String;

        public function LoaderContext(checkPolicyFile:Boolean = false, applicationDomain:ApplicationDomain = null,
                                      securityDomain:SecurityDomain = null);
        // The same value as allowCodeImport.
        [API(661)]
        public function get allowLoadBytesCodeExecution():Boolean;
        [API(661)]
        public function set allowLoadBytesCodeExecution(value:Boolean):void;
    }
}
