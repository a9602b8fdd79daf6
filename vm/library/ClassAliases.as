// Class aliases of the object encoding.

package zarvo.net {
    [native("Toplevel::registerClassAlias")]
    public native function registerClassAlias(aliasName:String, classObject:Class):void;
    [native("Toplevel::getClassByAlias")]
    public native function getClassByAlias(aliasName:String):Class;
}
