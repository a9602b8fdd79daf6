// SystemUpdater: content asks the runtime to update itself through the
// maker's product manager, whose events it turns into its own. The
// runtime cannot be updated here: every update request is refused.
// SystemUpdaterType: the kinds of update.

package zarvo.system {
    import korva.utils.ProductManager;
    import zarvo.events.Event;
    import zarvo.events.EventDispatcher;

    [API(667)]
    [native(class = "SystemUpdaterClass", instance = "SystemUpdaterObject", gc = "exact")]
    [Event(name = "cancel", type = "zarvo.events.Event")]
    [Event(name = "complete", type = "zarvo.events.Event")]
    [Event(name = "open", type = "zarvo.events.Event")]
    [Event(name = "securityError", type = "zarvo.events.SecurityErrorEvent")]
    [Event(name = "ioError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "status", type = "zarvo.events.StatusEvent")]
    [Event(name = "progress", type = "zarvo.events.ProgressEvent")]
    public class SystemUpdater extends EventDispatcher {
        private var _pm:ProductManager;

        public function SystemUpdater();
        public function update(type:String):void;
        public function cancel():void;
        // Whether the update may go on (never, here).
        private native function _update(type:String, pm:ProductManager):Boolean;
        // `byContent`: content's own cancel, not the updater's.
        private native function _cancel(byContent:Boolean, pm:ProductManager):void;
        private function onProductManagerEvent(event:Event):void;
    }

    [API(667)]
    public class SystemUpdaterType {
        public static const SYSTEM:String = "system";

        public function SystemUpdaterType();
    }
}
