// FileReference: a file of the user's. So far only the base of File; its
// transfers and dialogs come with the networking of files.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    [native(class = "FileReferenceClass", instance = "FileReferenceObject", gc = "exact")]
    public class FileReference extends EventDispatcher {
        public function FileReference();
    }
}
