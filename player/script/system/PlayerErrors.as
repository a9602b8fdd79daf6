// The errors the player raises when running content goes wrong in ways no
// single call of script code causes: the script stack ran out, a script ran
// too long, a loaded SWF holds invalid data. Script code may construct,
// throw and catch them like any Error.

package zarvo.errors {
    public dynamic class StackOverflowError extends Error {
        public function StackOverflowError(message:String = "", id:int = 0);
    }

    public dynamic class ScriptTimeoutError extends Error {
        public function ScriptTimeoutError(message:String = "", id:int = 0);
    }

    public dynamic class InvalidSWFError extends Error {
        public function InvalidSWFError(message:String = "", id:int = 0);
    }
}
