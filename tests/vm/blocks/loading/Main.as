package {
    public var mainMark:*;
}
