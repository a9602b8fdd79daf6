// WorkerDomain: the workers of the process. This platform makes none.

package zarvo.system {
    import zarvo.utils.ByteArray;

    [API(680)]
    [native(class = "WorkerDomainClass", instance = "WorkerDomainObject", gc = "exact", construct = "native")]
    public final class WorkerDomain {
        // The process's domain, made with the class.
        private static var _current:WorkerDomain;

        public function WorkerDomain();
        public static function get current():WorkerDomain;
        public static native function get isSupported():Boolean;
        public native function createWorker(swf:ByteArray, giveAppPrivileges:Boolean = false):Worker;
        public native function listWorkers():Vector.<Worker>;
    }
}
