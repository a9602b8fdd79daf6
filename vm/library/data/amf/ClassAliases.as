// Class aliases of the object encoding.

package zarvo.net {
    [native("Toplevel::scriptRegisterClassAlias")]
    public native function registerClassAlias(aliasName:String, classObject:Class):void;
    [native("Toplevel::scriptGetClassByAlias")]
    public native function getClassByAlias(aliasName:String):Class;
}
