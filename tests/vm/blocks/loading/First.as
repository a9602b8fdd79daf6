package {
    public var firstMark:*;
}
