// The document class of the library's SWF.

package {
    import zarvo.display.Sprite;

    [ExcludeClass]
    public class _ad6dfab3ae5bf9f9889f86eb5a198e7c09e335676d7a9dcbdf1f307de98fdd3a_zarvo_display_Sprite extends Sprite {
        public function _ad6dfab3ae5bf9f9889f86eb5a198e7c09e335676d7a9dcbdf1f307de98fdd3a_zarvo_display_Sprite();
        public function allowDomainInRSL(...domains):void;
        public function allowInsecureDomainInRSL(...domains):void;
    }
}
