// The document class of the library's SWF.

package {
    import zarvo.display.Sprite;

    [ExcludeClass]
    public class _7d7712dc56a9c8a841d4998cbaf3a7411e6020e5bed06a8e5879574ea7f43b52_zarvo_display_Sprite extends Sprite {
        public function _7d7712dc56a9c8a841d4998cbaf3a7411e6020e5bed06a8e5879574ea7f43b52_zarvo_display_Sprite();
        public function allowDomainInRSL(...domains):void;
        public function allowInsecureDomainInRSL(...domains):void;
    }
}
