// SimpleButton: a button of up, over, down and hit-test states.

package zarvo.display {
    [native(class = "SimpleButtonClass", instance = "SimpleButtonObject", gc = "exact")]
    public class SimpleButton extends InteractiveObject {
        public function SimpleButton();
    }
}
