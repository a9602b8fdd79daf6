// The drop actions a native drag allows. Its members come with native
// drag and drop; a NativeDragEvent only carries one.

package zarvo.desktop {
    public class NativeDragOptions {
        public var allowCopy:Boolean;
        public var allowMove:Boolean;
        public var allowLink:Boolean;

        public function NativeDragOptions();
        public function toString():String;
    }
}
