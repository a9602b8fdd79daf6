package playertest.errors {
    import zarvo.errors.StackOverflowError;
    import zarvo.errors.ScriptTimeoutError;
    import zarvo.errors.InvalidSWFError;

    // new StackOverflowError() and the same of the other two classes.
    public function newStackOverflowError():StackOverflowError;
    public function newScriptTimeoutError():ScriptTimeoutError;
    public function newInvalidSWFError():InvalidSWFError;
    // try { throw <new instance of class `which`, by the order above>; }
    // catch (e:Error) { return e; }
    public function catchAsError(which:int):Error;
}
