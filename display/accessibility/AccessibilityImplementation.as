// AccessibilityImplementation: what a component tells assistive
// technology about itself. Declared so that interactive objects can carry
// one; its members wait for the accessibility services (Error 1001).

package zarvo.accessibility {
    import zarvo.geom.Rectangle;

    public class AccessibilityImplementation {
        // The interface's error code is not declared: its slot name would
        // clash with C's errno macro in the generated constants.
        public var stub:Boolean;

        public function AccessibilityImplementation();
        public function get_accRole(childID:uint):uint;
        public function get_accName(childID:uint):String;
        public function get_accValue(childID:uint):String;
        public function get_accState(childID:uint):uint;
        public function get_accDefaultAction(childID:uint):String;
        public function accDoDefaultAction(childID:uint):void;
        public function isLabeledBy(labelBounds:Rectangle):Boolean;
        public function getChildIDArray():Array;
        public function accLocation(childID:uint):*;
        public function get_accSelection():Array;
        public function get_accFocus():uint;
        public function accSelect(operation:uint, childID:uint):void;
        public function get_selectionAnchorIndex():*;
        public function get_selectionActiveIndex():*;
    }
}
