// The system clipboard. The player makes its class object with the
// application's objects; its members come with the native extensions.

package zarvo.desktop {
    public class Clipboard {
        public function Clipboard();
    }
}
