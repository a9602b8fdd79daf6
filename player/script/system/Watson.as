// watson: whether a numbered fix is in effect for the running content.

package zarvo.utils {
    [native("PlayerToplevel::watson")]
    public native function watson(code:int):Boolean;
}
