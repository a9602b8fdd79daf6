// FileReference's transfers: the checks of their arguments and of the one
// transfer a reference may have at a time, and what this platform does
// after them.
#include <algorithm>
#include <cstring>
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "net/script/URLRequestObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "storage/files/FileFilterObject.h"
#include "storage/files/FileReferenceObject.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/Traits.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorFieldNameEmpty = 2085;
constexpr int32_t kErrorFileFilterFormat = 2097;
// More filters than any dialog shows are not looked at.
constexpr uint32_t kMostFileFilters = 1048576;
constexpr int32_t kErrorProhibitedFileName = 2087;
constexpr int32_t kErrorPostDataByteArray = 2127;
constexpr int32_t kErrorOneTransferAtATime = 2174;

bool isByteArrayValue(PlayerToplevel* toplevel, Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::isNullOrUndefined(value))
        return false;
    Nerith::ClassClosure* byteArrayClass = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    return Nerith::scriptObjectOf(value)->traits()->subtypeof(byteArrayClass->instanceTraits());
}

bool methodIs(Nerith::String* method, const char* name) {
    return method != nullptr && method->equalsLatin1(name);
}

}  // namespace

bool FileReferenceObject::isProhibitedFileName(const std::string& name) {
    for (unsigned char c : name) {
        if (c < 0x20 || std::strchr("/\\:*?\"<>%|", c) != nullptr)
            return true;
    }
    return false;
}

void FileReferenceObject::claim(Operation operation) {
    if (m_operation != kIdle) {
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                          kErrorOneTransferAtATime);
    }
    m_operation = operation;
}

void FileReferenceObject::checkRequest(Nerith::ScriptInstance* request) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (request == nullptr)
        toplevel->throwNullParameterError("request");
    if (isByteArrayValue(toplevel, static_cast<URLRequestObject*>(request)->get_data()))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorPostDataByteArray);
}

void FileReferenceObject::upload(Nerith::ScriptInstance* request, Nerith::String* uploadDataFieldName, bool) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (request == nullptr)
        toplevel->throwNullParameterError("request");
    if (uploadDataFieldName == nullptr)
        toplevel->throwNullParameterError("uploadDataFieldName");
    if (uploadDataFieldName->length() == 0) {
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorFieldNameEmpty,
                                          {toplevel->errorArg("uploadDataFieldName")});
    }
    Nerith::String* method = static_cast<URLRequestObject*>(request)->get_method();
    if (!methodIs(method, "POST") && !methodIs(method, "GET"))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    checkRequest(request);
    startUpload("zarvo.net.FileReference.upload");
}

void FileReferenceObject::uploadUnencoded(Nerith::ScriptInstance* request) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (request == nullptr)
        toplevel->throwNullParameterError("request");
    Nerith::String* method = static_cast<URLRequestObject*>(request)->get_method();
    if (method == nullptr || methodIs(method, "GET"))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    checkRequest(request);
    startUpload("zarvo.net.FileReference.uploadUnencoded");
}

void FileReferenceObject::startUpload(const char* member) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    claim(kUpload);
    // Only a file the user chose (or code named) may be sent.
    if ((m_flags & kFilePermissionUpload) == 0) {
        m_operation = kIdle;
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorCalledInWrongSequence);
    }
    // The transfer itself is not built: the reference is free again.
    m_operation = kIdle;
    toplevel->throwError(Nerith::kErrorNotImplemented, toplevel->errorArg(member));
}

void FileReferenceObject::download(Nerith::ScriptInstance* request, Nerith::String* defaultFileName) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (request == nullptr)
        toplevel->throwNullParameterError("request");
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    if (!player->isPrivilegedContext(toplevel->getCurrentSecurityContext()))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorUserInteractionRequired);
    checkRequest(request);
    claim(kDownload);
    if (defaultFileName != nullptr && isProhibitedFileName(Nerith::UTF8Text(defaultFileName).c_str())) {
        m_operation = kIdle;
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorProhibitedFileName);
    }
    // Nothing here saves a download: the user is told, and the reference is
    // free for the next transfer.
    player->showAlert("Download Error", "File downloads not supported.");
    m_operation = kIdle;
}

void FileReferenceObject::checkFileFilters(PlayerToplevel* toplevel, Nerith::ScriptInstance* filters) {
    auto* list = static_cast<Nerith::ArrayObject*>(filters);
    const uint32_t count = std::min(list->getLengthValue(), kMostFileFilters);
    Nerith::ClassClosure* filterClass = toplevel->playerClass(PlayerLibraryAbc::FileFilter::kClassId);
    bool withMacTypes = false;
    for (uint32_t i = 0; i < count; i++) {
        const Nerith::TaggedValue element = list->getIndexedProperty(i);
        const bool isFilter = Nerith::isObjectValue(element) && !Nerith::isNullOrUndefined(element) &&
                              Nerith::scriptObjectOf(element)->traits()->subtypeof(filterClass->instanceTraits());
        auto* filter = isFilter ? static_cast<FileFilterObject*>(Nerith::scriptObjectOf(element)) : nullptr;
        auto filled = [](Nerith::String* text) { return text != nullptr && text->length() != 0; };
        // The first filter decides whether all have a macType.
        if (i == 0 && filter != nullptr)
            withMacTypes = filled(filter->get_macType());
        if (filter == nullptr || !filled(filter->get_description()) || !filled(filter->get_extension()) ||
            filled(filter->get_macType()) != withMacTypes)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorFileFilterFormat);
    }
}

bool FileReferenceObject::browse(Nerith::ScriptInstance* typeFilter) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    if (!player->isPrivilegedContext(toplevel->getCurrentSecurityContext()))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorUserInteractionRequired);
    // Claimed only once the filters pass: a refusal leaves the record idle.
    claim(kUpload);
    m_operation = kIdle;
    if (typeFilter != nullptr)
        checkFileFilters(toplevel, typeFilter);
    toplevel->throwError(Nerith::kErrorNotImplemented, toplevel->errorArg("zarvo.net.FileReference.browse"));
}

void FileReferenceObject::cancel() {
    m_operation = kIdle;
}

}  // namespace PlayerScript
