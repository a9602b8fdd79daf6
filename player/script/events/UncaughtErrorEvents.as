// UncaughtErrorEvents: the dispatcher of a Loader's or LoaderInfo's
// uncaught-error events.

package zarvo.events {
    [API(667)]
    [Event(name = "uncaughtError", type = "zarvo.events.UncaughtErrorEvent")]
    public class UncaughtErrorEvents extends EventDispatcher {
        public function UncaughtErrorEvents();
    }
}
