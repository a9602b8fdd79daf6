package playertest.security {
    import zarvo.system.Security;

    // Security.sandboxType
    public function readSandboxType():String;
    // Security.APPLICATION
    public function readApplication():String;
}
