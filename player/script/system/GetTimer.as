// getTimer: the milliseconds since the player started, on the player's
// clock (the virtual clock in tests).

package zarvo.utils {
    [native("PlayerToplevel::getTimer")]
    public native function getTimer():int;
}
