// JPEGLoaderContext: a LoaderContext with the deblocking strength applied
// to a loaded JPEG.

package zarvo.system {
    [API(662, 663)]
    public class JPEGLoaderContext extends LoaderContext {
        public var deblockingFilter:Number;

        public function JPEGLoaderContext(deblockingFilter:Number = 0, checkPolicyFile:Boolean = false,
                                          applicationDomain:ApplicationDomain = null,
                                          securityDomain:SecurityDomain = null);
    }
}
