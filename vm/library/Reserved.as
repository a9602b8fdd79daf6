// A script without definitions: it holds its place so that the scripts after
// it keep their indices.
