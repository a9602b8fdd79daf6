// A class that is no display object, linked to a symbol by a test.

package playertest.content {
    public class Plain {
        public function Plain();
    }
}
