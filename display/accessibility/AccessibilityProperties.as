// AccessibilityProperties: the accessible name and options of a display
// object. Declared; its members wait for the accessibility services
// (Error 1001).

package zarvo.accessibility {
    public class AccessibilityProperties {
        public var name:String;
        public var description:String;
        public var shortcut:String;
        public var silent:Boolean;
        public var forceSimple:Boolean;
        public var noAutoLabeling:Boolean;

        public function AccessibilityProperties();
    }
}
