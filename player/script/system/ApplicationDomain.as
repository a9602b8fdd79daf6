// ApplicationDomain: a partition of class definitions: the script view of a
// VM domain environment with its parent chain, the toplevel that owns it
// and the security context of the content that fills it. Several objects
// may stand for one domain.

package zarvo.system {
    import zarvo.utils.ByteArray;

    [native(class = "ApplicationDomainClass", instance = "ApplicationDomainObject", gc = "exact")]
    public final class ApplicationDomain {
        // A new domain below parentDomain, or below the system domain.
        public function ApplicationDomain(parentDomain:ApplicationDomain = null);
        private native function ctor(parentDomain:ApplicationDomain):void;

        // A new object for the domain of the running code.
        public static native function get currentDomain():ApplicationDomain;
        [API(662, 663)]
        public static native function get MIN_DOMAIN_MEMORY_LENGTH():uint;
        public native function get parentDomain():ApplicationDomain;
        // TypeError 2007 for null, ReferenceError 2131 for a name not defined.
        public native function getDefinition(name:String):Object;
        public native function hasDefinition(name:String):Boolean;
        public native function getQualifiedDefinitionNames():Vector.<String>;
        [API(662, 663)]
        public native function get domainMemory():ByteArray;
        // Error 1504 for an array shorter than MIN_DOMAIN_MEMORY_LENGTH.
        [API(662, 663)]
        public native function set domainMemory(mem:ByteArray):void;
    }
}
