// What a loaded content tells about itself and its load: one LoaderInfo per
// content, made by the engine. Its properties and events come with loading.

package zarvo.display {
    import zarvo.events.EventDispatcher;

    [native(class = "LoaderInfoClass", instance = "LoaderInfoObject", gc = "exact", construct = "native")]
    public class LoaderInfo extends EventDispatcher {
        public function LoaderInfo();
    }
}
