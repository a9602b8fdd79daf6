// generateRandomBytes: bytes from the platform's secure random source.

package zarvo.crypto {
    import zarvo.utils.ByteArray;

    // null for 0; Error 2004 above 1024.
    [native("PlayerToplevel::generateRandomBytes")]
    public native function generateRandomBytes(numberRandomBytes:uint):ByteArray;
}
