// NativeProcess: a process described by a NativeProcessStartupInfo, with
// its three standard streams as pipes and events for output, input
// progress, closes, errors and the exit. The phone starts no child
// process: a process is served by a task handler linked into the program,
// and this program has none, so every executable is refused (3214).

package zarvo.desktop {
    import zarvo.events.EventDispatcher;
    import zarvo.filesystem.File;
    import zarvo.utils.IDataInput;
    import zarvo.utils.IDataOutput;

    [native(class = "NativeProcessClass", instance = "NativeProcessObject", gc = "exact")]
    [Event(name = "exit", type = "zarvo.events.NativeProcessExitEvent")]
    [Event(name = "standardOutputData", type = "zarvo.events.ProgressEvent")]
    [Event(name = "standardErrorData", type = "zarvo.events.ProgressEvent")]
    [Event(name = "standardInputProgress", type = "zarvo.events.ProgressEvent")]
    [Event(name = "standardOutputClose", type = "zarvo.events.Event")]
    [Event(name = "standardErrorClose", type = "zarvo.events.Event")]
    [Event(name = "standardInputClose", type = "zarvo.events.Event")]
    [Event(name = "standardOutputIoError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "standardErrorIoError", type = "zarvo.events.IOErrorEvent")]
    [Event(name = "standardInputIoError", type = "zarvo.events.IOErrorEvent")]
    public class NativeProcess extends EventDispatcher {
        public function NativeProcess();
        public static native function get isSupported():Boolean;
        // Whether a task handler serves the file's canonical path.
        internal static native function isValidExecutable(file:File):Boolean;
        // IllegalOperationError 3213 while running, TypeError 1009 for null,
        // ArgumentError 3214 / 3215 for the startup info's files, TypeError
        // 2007 "arg" for a null argument, Error 3219 when the start fails.
        public native function start(info:NativeProcessStartupInfo):void;
        public native function get running():Boolean;
        public native function get standardOutput():IDataInput;
        public native function get standardError():IDataInput;
        public native function get standardInput():IDataOutput;
        // "standardInputClose" at once when the input was open.
        public native function closeInput():void;
        // Only asks: "exit" (exitCode NaN) follows once the loop has noticed.
        public native function exit(force:Boolean = false):void;
        // Double quotes escaped; enclosed in double quotes when it holds a
        // space. Nothing calls it.
        private native function escapeArgumentIfNeeded(arg:String):String;
    }
}
