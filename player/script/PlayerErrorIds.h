// The ids of the player's own error messages (2000 and up) that player
// code raises; their texts are in the player's message table. The VM's ids
// (vm/errors/ErrorIds.h) serve the rest, among them 2007 (a null
// parameter), 2008 (a value outside an enumeration) and 2012 (a class that
// cannot be instantiated).
#pragma once

#include <cstdint>

namespace PlayerScript {

enum PlayerErrorId : int32_t {
    kErrorNoActiveSecurityContext = 2000,
    kErrorInvalidSocket = 2002,
    kErrorTooFewArguments = 2001,
    kErrorParameterOfWrongType = 2005,
    kErrorFieldHasStyleSheet = 2009,
    kErrorFeatureNotAvailable = 2014,
    kErrorInvalidBitmapData = 2015,
    kErrorExitUnavailable = 2018,
    kErrorParameterNegative = 2027,
    kErrorStreamNotOpen = 2029,
    kErrorCalledInWrongSequence = 2037,
    kErrorUnhandledEvent = 2044,
    kErrorSandboxAccessDenied = 2047,
    kErrorInvalidSound = 2068,
    kErrorFilterOperationRefused = 2077,
    kErrorBitmapClassNotBitmapCharacter = 2079,
    kErrorStageAccessDenied = 2070,
    kErrorEventDispatchRecursion = 2094,
    kErrorXmlNotAChild = 2102,
    kErrorXmlRecursion = 2103,
    kErrorSceneNotFound = 2108,
    kErrorInvalidSwf = 2136,
    kErrorFSCommandDenied = 2149,
    kErrorUserInteractionRequired = 2176,
    kErrorClipboardReadRefused = 2179,
    kErrorClipboardWriteRefused = 2191,
    kErrorRichTextUnreadable = 2138,
    kErrorApplicationSandboxRefused = 3207,
    kErrorExtensionContextDisposed = 3501,
    kErrorOperationFailed = 3699,
    kErrorFrameLabelListener = 3722,
    kErrorSharedByteArrayRefused = 3735,
};

}  // namespace PlayerScript
