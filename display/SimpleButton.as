// SimpleButton: a button of up, over, down and hit states. Its members come with the display list.

package zarvo.display {
    public class SimpleButton extends InteractiveObject {
        public function SimpleButton();
    }
}
