// NativeProcessStartupInfo: what NativeProcess.start starts: the
// executable, its working folder and its arguments.

package zarvo.desktop {
    import zarvo.filesystem.File;

    [native(class = "NativeProcessStartupInfoClass", instance = "NativeProcessStartupInfoObject", gc = "exact")]
    public class NativeProcessStartupInfo {
        public function NativeProcessStartupInfo();
        public native function get executable():File;
        // ArgumentError 3214 for null or a file no task handler serves
        // (nothing is stored then).
        public native function set executable(value:File):void;
        public native function get workingDirectory():File;
        // ArgumentError 3215 unless null or an existing folder.
        public native function set workingDirectory(value:File):void;
        // A new empty vector at first; any value is stored, null included.
        public native function get arguments():Vector.<String>;
        public native function set arguments(value:Vector.<String>):void;
    }
}
