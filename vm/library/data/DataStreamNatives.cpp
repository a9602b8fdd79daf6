#include "vm/library/data/DataStreamNatives.h"

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/DataIOBase.h"
#include "vm/strings/VmString.h"

namespace Nerith {

String* endianName(AvmCore* core, const DataIOBase& stream) {
    return core->internCString(stream.isLittleEndian() ? "littleEndian" : "bigEndian");
}

void setEndianByName(Toplevel* toplevel, DataIOBase& stream, String* type) {
    if (type == nullptr)
        toplevel->throwNullParameterError("endian");
    if (type->equalsLatin1("bigEndian"))
        stream.setEndian(DataIOBase::kBigEndian);
    else if (type->equalsLatin1("littleEndian"))
        stream.setEndian(DataIOBase::kLittleEndian);
    else
        toplevel->throwArgumentErrorName(kErrorParameterNotAcceptedValue, "type");
}

void setObjectEncodingChecked(Toplevel* toplevel, DataIOBase& stream, uint32_t version) {
    if (version != DataIOBase::kEncodingAmf0 && version != DataIOBase::kEncodingAmf3)
        toplevel->throwArgumentErrorName(kErrorParameterNotAcceptedValue, "objectEncoding");
    stream.setObjectEncoding(version);
}

}  // namespace Nerith
