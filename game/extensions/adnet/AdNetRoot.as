// The document class of the library's SWF.

package {
    import zarvo.display.Sprite;

    [ExcludeClass]
    public class _d1cc0ea7c6473c5eac8ac967c3a706595800f12f857643de419188cb2d94eb28_zarvo_display_Sprite extends Sprite {
        public function _d1cc0ea7c6473c5eac8ac967c3a706595800f12f857643de419188cb2d94eb28_zarvo_display_Sprite();
        public function allowDomainInRSL(...domains):void;
        public function allowInsecureDomainInRSL(...domains):void;
    }
}
