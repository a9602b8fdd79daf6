// InteractiveIcon: an icon the user sees and acts on. A plain one has no
// images or size (IllegalOperationError 2071); its subclasses answer.

package zarvo.desktop {
    public class InteractiveIcon extends Icon {
        public function InteractiveIcon();
        override public function get bitmaps():Array;
        override public function set bitmaps(value:Array):void;
        public function get width():int;
        public function get height():int;
    }
}
