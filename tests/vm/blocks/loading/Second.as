package {
    public var secondMark:*;
}
