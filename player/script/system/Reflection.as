// The reflection functions of zarvo.utils: the VM's own, with the flags of
// this library, and describeType marks the class alias of the value.

package zarvo.utils {
    [native("PlayerToplevel::getAliasName")]
    internal native function getAliasName(value:*):String;

    public function describeType(value:*):XML;
    public function getQualifiedClassName(value:*):String;
    public function getQualifiedSuperclassName(value:*):String;
}
