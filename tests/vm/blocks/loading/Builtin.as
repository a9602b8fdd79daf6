// The block's main script: Object and Class, which the loader makes itself.
package {
    [native(class = "LoadingObjectClass")]
    public dynamic class Object {
        public function Object();
    }

    [native(class = "LoadingClassClass", instance = "ClassClosure")]
    public dynamic class Class {
    }

    public var builtinMark:*;
}
