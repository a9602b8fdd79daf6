#include "player/script/PlayerErrorMessages.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace PlayerScript {

namespace {

struct PlayerMessage {
    int32_t id;
    const char* text;
};

// English, the one language row.
constexpr PlayerMessage kEnglishMessages[] = {
    {2000, "No active security context."},
    {2001, "Too few arguments were specified; got %1, %2 expected."},
    {2002, "Operation attempted on invalid socket."},
    {2003, "Invalid socket port number specified."},
    {2005, "Parameter %1 is of the incorrect type. Should be type %2."},
    {2009, "This method cannot be used on a text field with a style sheet."},
    {2010, "Local-with-filesystem SWF files are not permitted to use sockets."},
    {2013, "Feature can only be used in Zarvo Authoring."},
    {2014, "Feature is not available at this time."},
    {2015, "Invalid BitmapData."},
    {2018, "System.exit is only available in the standalone Zarvo Player."},
    {2022, "Class %1 must inherit from DisplayObject to link to a symbol."},
    {2023, "Class %1 must inherit from Sprite to link to the root."},
    {2024, "An object cannot be added as a child of itself."},
    {2025, "The supplied DisplayObject must be a child of the caller."},
    {2026, "An error occurred navigating to the URL %1."},
    {2027, "Parameter %1 must be a non-negative number; got %2."},
    {2028, "Local-with-filesystem SWF file %1 cannot access Internet URL %2."},
    {2029, "This URLStream object does not have a stream opened."},
    {2031, "Socket Error."},
    {2032, "Stream Error."},
    {2034, "An invalid digest was supplied."},
    {2035, "URL Not Found."},
    {2036, "Load Never Completed."},
    {2037, "Functions called in incorrect sequence, or earlier call was unsuccessful."},
    {2038, "File I/O Error."},
    {2039, "Invalid remote URL protocol. The remote URL protocol must be HTTP or HTTPS."},
    {2041, "Only one file browsing session may be performed at a time."},
    {2042, "The digest property is not supported by this load operation."},
    {2044, "Unhandled %1:."},
    {2047, "Security sandbox violation: %1: %2 cannot access %3."},
    {2048, "Security sandbox violation: %1 cannot load data from %2."},
    {2049, "Security sandbox violation: %1 cannot upload data to %2."},
    {2051,
     "Security sandbox violation: %1 cannot evaluate scripting URLs within %2 (allowScriptAccess is %3). "
     "Attempted URL was %4."},
    {2054, "The value of Security.exactSettings cannot be changed after it has been used."},
    {2059, "Security sandbox violation: %1 cannot overwrite an ExternalInterface callback added by %2."},
    {2060, "Security sandbox violation: ExternalInterface caller %1 cannot access %2."},
    {2066, "The Timer delay specified is out of range."},
    {2067,
     "The ExternalInterface is not available in this container. ExternalInterface requires Internet Explorer "
     "ActiveX, Firefox, Mozilla 1.7.5 and greater, or other browsers that support NPRuntime."},
    {2068, "Invalid sound."},
    {2069, "The Loader class does not implement this method."},
    {2070, "Security sandbox violation: caller %1 cannot access Stage owned by %2."},
    {2071, "The Stage class does not implement this property or method."},
    {2077, "This filter operation cannot be performed with the specified input parameters."},
    {2078, "The name property of a Timeline-placed object cannot be modified."},
    {2079, "Classes derived from Bitmap can only be associated with defineBits characters (bitmaps)."},
    {2084, "The AMF encoding of the arguments cannot exceed 40K."},
    {2086, "A setting in the txs.cfg file prohibits this FileReference request."},
    {2087, "The FileReference.download() file name contains prohibited characters."},
    {2094, "Event dispatch recursion overflow."},
    {2095, "%1 was unable to invoke callback %2."},
    {2096, "The HTTP request header %1 cannot be set via ActionScript."},
    {2097, "The FileFilter Array is not in the correct format."},
    {2098, "The loading object is not a .swf file, you cannot request SWF properties from it."},
    {2099, "The loading object is not sufficiently loaded to provide this information."},
    {2100, "The ByteArray parameter in Loader.loadBytes() must have length greater than 0."},
    {2101,
     "The String passed to URLVariables.decode() must be a URL-encoded query string containing name/value "
     "pairs."},
    {2102, "The before XMLNode parameter must be a child of the caller."},
    {2103, "XML recursion failure: new child would create infinite loop."},
    {2108, "Scene %1 was not found."},
    {2109, "Frame label %1 not found in scene %2."},
    {2110,
     "The value of Security.disableAVM1Loading cannot be set unless the caller can access the stage and is "
     "in an ActionScript 3.0 SWF file."},
    {2112, "Provided parameter LoaderContext.ApplicationDomain is from a disallowed domain."},
    {2113, "Provided parameter LoaderContext.SecurityDomain is from a disallowed domain."},
    {2114, "Parameter %1 must be null."},
    {2115, "Parameter %1 must be false."},
    {2118, "The LoaderInfo class does not implement this method."},
    {2119, "Security sandbox violation: caller %1 cannot access LoaderInfo.applicationDomain owned by %2."},
    {2121,
     "Security sandbox violation: %1: %2 cannot access %3. This may be worked around by calling "
     "Security.allowDomain."},
    {2122,
     "Security sandbox violation: %1: %2 cannot access %3. A policy file is required, but the "
     "checkPolicyFile flag was not set when this media was loaded."},
    {2123, "Security sandbox violation: %1: %2 cannot access %3. No policy files granted access."},
    {2124, "Loaded file is an unknown type."},
    {2125,
     "Security sandbox violation: %1 cannot use Runtime Shared Library %2 because crossing the boundary "
     "between ActionScript 3.0 and ActionScript 1.0/2.0 objects is not allowed."},
    {2126, "NetConnection object must be connected."},
    {2127, "FileReference POST data cannot be type ByteArray."},
    {2129, "Connection to %1 failed."},
    {2130, "Unable to flush SharedObject."},
    {2131, "Definition %1 cannot be found."},
    {2132, "NetConnection.connect cannot be called from a netStatus event handler."},
    {2133, "Callback %1 is not registered."},
    {2134, "Cannot create SharedObject."},
    {2136, "The SWF file %1 contains invalid data."},
    {2137,
     "Security sandbox violation: %1 cannot navigate window %2 within %3 (allowScriptAccess is %4). "
     "Attempted URL was %5."},
    {2138, "Rich text XML could not be parsed."},
    {2139, "SharedObject could not connect."},
    {2140,
     "Security sandbox violation: %1 cannot load %2. Local-with-filesystem and local-with-networking SWF "
     "files cannot load each other."},
    {2142,
     "Security sandbox violation: local SWF files cannot use the LoaderContext.securityDomain property. %1 "
     "was attempting to load %2."},
    {2145, "Cumulative length of requestHeaders must be less than 8192 characters."},
    {2146,
     "Security sandbox violation: %1 cannot call %2 because the HTML/container parameter allowNetworking has "
     "the value %3."},
    {2147, "Forbidden protocol in URL %1."},
    {2148,
     "SWF file %1 cannot access local resource %2. Only local-with-filesystem and trusted local SWF files "
     "may access local resources."},
    {2149, "Security sandbox violation: %1 cannot make fscommand calls to %2 (allowScriptAccess is %3)."},
    {2150, "An object cannot be added as a child to one of it's children (or children's children, etc.)."},
    {2151, "You cannot enter full screen mode when the settings dialog is visible."},
    {2152, "Full screen mode is not allowed."},
    {2154, "The NetStream Object is invalid.  This may be due to a failed NetConnection."},
    {2156, "Port %1 may not be accessed using protocol %2. Calling SWF was %3."},
    {2157,
     "Rejecting URL %1 because the 'asfunction:' protocol may only be used for link targets, not for "
     "networking APIs."},
    {2158, "The NetConnection Object is invalid.  This may be due to a dropped NetConnection."},
    {2159, "The SharedObject Object is invalid."},
    {2160, "The TextLine is INVALID and cannot be used to access the current state of the TextBlock."},
    {2161, "An internal error occured while laying out the text."},
    {2169,
     "The method %1 may not be used for browser scripting.  The URL %2 requested by %3 is being ignored.  If "
     "you intend to call browser script, use navigateToURL instead."},
    {2170, "Security sandbox violation: %1 cannot send HTTP headers to %2."},
    {2171, "The Shader object contains no byte code to execute."},
    {2172, "The ShaderJob is already running or finished."},
    {2174,
     "Only one download, upload, load or save operation can be active at a time on each FileReference."},
    {2175, "One or more elements of the content of the TextBlock has a null ElementFormat."},
    {2176,
     "Certain actions, such as those that display a pop-up window, may only be invoked upon user "
     "interaction, for example by a mouse click or button press."},
    {2179,
     "The Clipboard.generalClipboard object may only be read while processing a zarvo.events.Event.PASTE "
     "event."},
    {2180,
     "It is illegal to move AVM1 content (AS1 or AS2) to a different part of the displayList when it has "
     "been loaded into AVM2 (AS3) content."},
    {2181, "The TextLine class does not implement this property or method."},
    {2182, "Invalid fieldOfView value.  The value must be greater than 0 and less than 180."},
    {2183, "Scale values must not be zero."},
    {2184, "The ElementFormat object is locked and cannot be modified."},
    {2185, "The FontDescription object is locked and cannot be modified."},
    {2186, "Invalid focalLength %1."},
    {2187,
     "Invalid orientation style %1.  Value must be one of 'Orientation3D.EULER_ANGLES', "
     "'Orientation3D.AXIS_ANGLE', or 'Orientation3D.QUATERNION'."},
    {2188, "Invalid raw matrix. Matrix must be invertible."},
    {2189, "A Matrix3D can not be assigned to more than one DisplayObject."},
    {2190, "The attempted load of %1 failed as it had a Content-Disposition of attachment set."},
    {2191,
     "The Clipboard.generalClipboard object may only be written to as the result of user interaction, for "
     "example by a mouse click or button press."},
    {2192, "An unpaired Unicode surrogate was encountered in the input."},
    {2193, "Security sandbox violation: %1: %2 cannot access %3."},
    {2194, "Parameter %1 cannot be a Loader."},
    {2195, "Error thrown as Loader called %1."},
    {2196, "Parameter %1 must be an Object with only String values."},
    {3000, "Illegal path name."},
    {3001, "File or directory access denied."},
    {3003, "File or directory does not exist."},
    {3004, "Insufficient file space."},
    {3005, "Insufficient system resources."},
    {3006, "Not a file."},
    {3007, "Not a directory."},
    {3008, "Read-only or write-protected media."},
    {3010, "Directory is not empty."},
    {3011, "Move or copy destination already exists."},
    {3012, "Cannot delete file or directory."},
    {3013, "File or directory is in use."},
    {3014, "Cannot copy or move a file or directory to overwrite a containing directory."},
    {3101, "Database connection is already open."},
    {3102, "Name argument specified was invalid. It must not be null or empty."},
    {3103, "Operation cannot be performed while there is an open transaction on this connection."},
    {3104, "A SQLConnection must be open to perform this operation."},
    {3105, "Operation is only allowed if a connection has an open transaction."},
    {3106, "Property cannot be changed while SQLStatement.executing is true."},
    {3107, "%1 may not be called unless SQLResult.complete is false."},
    {3108, "Operation is not permitted when the SQLStatement.text property is not set."},
    {3109, "Operation is not permitted when the SQLStatement.sqlConnection property is not set."},
    {3110, "Operation cannot be performed while SQLStatement.executing is true."},
    {3111, "An invalid schema type was specified."},
    {3112, "An invalid transaction lock type was specified."},
    {3113, "Reference specified is not of type File."},
    {3114, "An invalid open mode was specified."},
    {3115, "SQL Error."},
    {3116, "An internal logic error occurred."},
    {3117, "Access permission denied."},
    {3118, "Operation aborted."},
    {3119, "Database file is currently locked."},
    {3120, "Table is locked."},
    {3121, "Out of memory."},
    {3122, "Attempt to write a readonly database."},
    {3123, "Database disk image is malformed."},
    {3124, "Insertion failed because database is full."},
    {3125, "Unable to open the database file."},
    {3126, "Database lock protocol error."},
    {3127, "Database is empty."},
    {3128, "Disk I/O error occurred."},
    {3129, "The database schema changed."},
    {3130, "Too much data for one row of a table."},
    {3131, "Abort due to constraint violation."},
    {3132, "Data type mismatch."},
    {3133, "An internal error occurred."},
    {3134, "Feature not supported on this operating system."},
    {3135, "Authorization denied."},
    {3136, "Auxiliary database format error."},
    {3137, "An index specified for a parameter was out of range."},
    {3138, "File opened is not a database file."},
    {3139, "The page size specified was not valid for this operation."},
    {3140,
     "The encryption key size specified was not valid for this operation. Keys must be exactly 16 bytes in "
     "length"},
    {3141, "The requested database configuration is not supported."},
    {3143, "Unencrypted databases may not be reencrypted."},
    {3205, "Only application-sandbox content can access this feature."},
    {3206, "Caller %1 cannot set LoaderInfo property %2."},
    {3207, "Application-sandbox content cannot access this feature."},
    {3212, "Cannot perform operation on a NativeProcess that is not running."},
    {3213, "Cannot perform operation on a NativeProcess that is already running."},
    {3214, "NativeProcessStartupInfo.executable does not specify a valid executable file."},
    {3215, "NativeProcessStartupInfo.workingDirectory does not specify a valid directory."},
    {3218, "Error while writing data to NativeProcess.standardInput."},
    {3219, "The NativeProcess could not be started. '%1'"},
    {3224, "Socket message too long"},
    {3225, "Cannot send data to a location when connected."},
    {3226, "Cannot import a SWF file when LoaderContext.allowCodeImport is false."},
    {3228, "StageWebView encountered an error during the load operation."},
    {3229, "The protocol is not supported.:"},
    {3230, "The browse operation is unsupported."},
    {3345, "This operation is not permitted with content protected using Zarvo Access."},
    {3500, "The extension context does not have a method with the name %1."},
    {3501, "The extension context has already been disposed."},
    {3502, "The extension returned an invalid value."},
    {3503, "The extension was left in an invalid state."},
    {3600, "No valid program set."},
    {3601, "No valid index buffer set."},
    {3602, "Sanity check on parameters failed, %1 triangles and %2 index offset."},
    {3603,
     "Not enough indices in this buffer. %1 triangles at offset %2, but there are only %3 indices in "
     "buffer."},
    {3604, "Sampler %1 binds a texture that is also bound for render to texture."},
    {3605, "Sampler %1 binds an invalid texture."},
    {3606, "Sampler %1 format does not match texture format."},
    {3607, "Stream %1 is set but not used by the current vertex program."},
    {3608, "Stream %1 is invalid."},
    {3609, "Stream %1 does not have enough vertices."},
    {3610, "Stream %1 vertex offset is out of bounds"},
    {3611, "Stream %1 is read by the current vertex program but not set."},
    {3612, "Programs must be in little endian format."},
    {3614, "The native shader compilation failed. OpenGL specific: %1"},
    {3615, "KGAL validation failed: Program size below minimum length for %1 program."},
    {3616, "KGAL validation failed: Not an KGAL program. Wrong magic byte for %1 program."},
    {3617, "KGAL validation failed: Bad KGAL version for %1 program. Current version is %2."},
    {3618, "KGAL validation failed: Bad KGAL program type identifier for %1 program."},
    {3619, "KGAL validation failed: Shader type must be either fragment or vertex for %1 program."},
    {3620, "KGAL validation failed: Invalid opcode, value out of range: %2 at token %3 of %1 program."},
    {3621,
     "KGAL validation failed: Invalid opcode, %2 is not implemented in this version at token %3 of %1 "
     "program."},
    {3622, "KGAL validation failed: Opcode %2 only allowed in fragment programs at token %3 of %1 program."},
    {3625,
     "KGAL validation failed: Bad KGAL source operands. Both are constants (this must be precomputed) at "
     "token %2 of %1 program."},
    {3626, "KGAL validation failed: Opcode %2, both operands are indirect reads at token %3 of %1 program."},
    {3627,
     "KGAL validation failed: Opcode %2 destination operand must be all zero at token %3 of %1 program."},
    {3628,
     "KGAL validation failed: The destination operand for the %2 instruction must mask w (use .xyz or less) "
     "at token %3 of %1 program."},
    {3629, "KGAL validation failed: Too many tokens (%2) for %1 program."},
    {3630, "Fragment shader type is not fragment."},
    {3631, "Vertex shader type is not vertex."},
    {3632,
     "KGAL linkage: Varying %1 is read in the fragment shader but not written to by the vertex shader."},
    {3633, "KGAL linkage: Varying %1 is only partially written to. Must write all four components."},
    {3634, "KGAL linkage: Fragment output needs to write to all components."},
    {3635, "KGAL linkage: Vertex output needs to write to all components."},
    {3636, "KGAL validation failed: Unused operand is not set to zero for %2 at token %3 of %1 program."},
    {3637,
     "KGAL validation failed: Sampler registers only allowed in fragment programs for %2 at token %3 of %1 "
     "program."},
    {3638,
     "KGAL validation failed: Sampler register only allowed as second operand in texture instructions for %2 "
     "at token %3 of %1 program."},
    {3639,
     "KGAL validation failed: Indirect addressing only allowed in vertex programs for %2 at token %3 of %1 "
     "program."},
    {3640,
     "KGAL validation failed: Indirect addressing only allowed into constant registers for %2 at token %3 of "
     "%1 program."},
    {3641,
     "KGAL validation failed: Indirect addressing not allowed for this operand in this instruction for %2 at "
     "token %3 of %1 program."},
    {3643,
     "KGAL validation failed: Indirect addressing fields must be zero for direct addressing for %2 at token "
     "%3 of %1 program."},
    {3644,
     "KGAL validation failed: Varying registers can only be read in fragment programs for %2 at token %3 of "
     "%1 program."},
    {3645,
     "KGAL validation failed: Attribute registers can only be read in vertex programs for %2 at token %3 of "
     "%1 program."},
    {3646, "KGAL validation failed: Can not read from output register for %2 at token %3 of %1 program."},
    {3647,
     "KGAL validation failed: Temporary register read without being written to for %2 at token %3 of %1 "
     "program."},
    {3648,
     "KGAL validation failed: Temporary register component read without being written to for %2 at token %3 "
     "of %1 program."},
    {3649,
     "KGAL validation failed: Sampler registers can not be written to for %2 at token %3 of %1 program."},
    {3650,
     "KGAL validation failed: Varying registers can only be written in vertex programs for %2 at token %3 of "
     "%1 program."},
    {3651,
     "KGAL validation failed: Attribute registers can not be written to for %2 at token %3 of %1 program."},
    {3652,
     "KGAL validation failed: Constant registers can not be written to for %2 at token %3 of %1 program."},
    {3653, "KGAL validation failed: Destination writemask is zero for %2 at token %3 of %1 program."},
    {3654, "KGAL validation failed: Reserve bits should be zero for %2 at token %3 of %1 program."},
    {3655, "KGAL validation failed: Unknown register type for %2 at token %3 of %1 program."},
    {3656, "KGAL validation failed: Sampler register index out of bounds for %2 at token %3 of %1 program."},
    {3657, "KGAL validation failed: Varying register index out of bounds for %2 at token %3 of %1 program."},
    {3658,
     "KGAL validation failed: Attribute register index out of bounds for %2 at token %3 of %1 program."},
    {3659, "KGAL validation failed: Constant register index out of bounds for %2 at token %3 of %1 program."},
    {3660, "KGAL validation failed: Output register index out of bounds for %2 at token %3 of %1 program."},
    {3661,
     "KGAL validation failed: Temporary register index out of bounds for %2 at token %3 of %1 program."},
    {3662,
     "KGAL validation failed: Cube map samplers must set wrapping to clamp mode for %2 at token %3 of %1 "
     "program."},
    {3663, "Sampler %1 binds an undefined texture."},
    {3664, "KGAL validation failed: Unknown sampler dimension %4 for %2 at token %3 of %1 program."},
    {3665, "KGAL validation failed: Unknown filter mode in sampler: %4 for %2 at token %3 of %1 program."},
    {3666, "KGAL validation failed: Unknown mipmap mode in sampler: %4 for %2 at token %3 of %1 program."},
    {3667, "KGAL validation failed: Unknown wrapping mode in sampler: %4 for %2 at token %3 of %1 program."},
    {3668,
     "KGAL validation failed: Unknown special flag used in sampler: %4 for %2 at token %3 of %1 program."},
    {3669, "Bad input size."},
    {3670, "Buffer too big."},
    {3671, "Buffer has zero size."},
    {3672, "Buffer creation failed. Internal error."},
    {3681, "Texture size is zero."},
    {3682, "Texture size not a power of two."},
    {3683, "Texture too big (max is %1x%1)."},
    {3684, "Texture creation failed. Internal error."},
    {3689, "You can not swizzle second operand for %2 at token %3 of %1 program."},
    {3690, "Too many draw calls before calling present."},
    {3691, "Resource limit for this resource type exceeded."},
    {3692, "All buffers need to be cleared every frame before drawing."},
    {3693,
     "KGAL validation failed: Sampler register must be used for second operand in texture instructions for "
     "%2 at token %3 of %1 program."},
    {3694, "The object was disposed by an earlier call of dispose() on it."},
    {3695,
     "A texture can only be bound to multiple samplers if the samplers also have the exact same properties. "
     "Mismatch at samplers %1 and %2."},
    {3696,
     "KGAL validation failed: Second use of sampler register needs to specify the exact same properties. At "
     "token %3 of %1 program."},
    {3697, "A texture is bound on sampler %1 but not used by the fragment program."},
    {3698, "The back buffer is not configured."},
    {3699, "Requested Operation failed to complete"},
    {3700,
     "A texture sampler binds an incomplete texture. Make sure to upload(). All miplevels are required when "
     "mipmapping is enabled."},
    {3701, "The output color register can not use a write mask. All components must be written."},
    {3702, "Context3D not available."},
    {3703,
     "KGAL validation failed: Source swizzle must be scalar (one of: xxxx, yyyy, zzzz, wwww) for %2 at token "
     "%3 of %1 program."},
    {3705, "Cubemap texture too big (max is 1024x1024)."},
    {3706, "Scissor rectangle is set but does not intersect the framebuffer."},
    {3708, "Feature not available on this platform."},
    {3709,
     "The depthAndStencil flag in the application descriptor must match the enableDepthAndStencil Boolean "
     "passed to configureBackBuffer on the Context3D object."},
    {3710, "Requested Stage3D Operation failed to complete."},
    {3711, "The streaming levels is too large."},
    {3712, "Rendering to streaming textures is not allowed."},
    {3713, "Incomplete streaming texture (base level not uploaded) used with no mip sampling."},
    {3715,
     "Too many instructions used in native shader. Detected %3 but can only support %2 for %1 program."},
    {3716, "Too many ALU instructions in native shader. Detected %3 but can only support %2 for %1 program."},
    {3717,
     "Too many texture instructions in native shader. Detected %3 but can only support %2 for %1 program."},
    {3718, "Too many constants used in native shader. Detected %3 but can only support %2 for %1 program."},
    {3719,
     "Too many temporary registers used in native shader. Detected %3 but can only support %2 for %1 "
     "program."},
    {3720,
     "Too many varying registers used in native shader. Detected %3 but can only support %2 for %1 program."},
    {3721,
     "Too many indirect texture reads in native shader. Detected %3 but can only support %2 for %1 program."},
    {3722, "Event.FRAME_LABEL event can only be registered with FrameLabel object."},
    {3735, "This API cannot accept shared ByteArrays."},
    {3744, "KGAL validation failed: Color output written to multiple times. At token %3 of %1 program."},
    {3745, "Compressed texture size is too small. The minimum size for compressed textures is 4x4."},
    {3746, "Rendering to compressed textures is not allowed."},
    {3747, "Multiple application domains are not supported on this operating system."},
    {3753, "Rectangle or cube textures require textures sampling to be set to clamp."},
    {3754, "Texture sampler dimensions mismatch. The KGAL declaration has to match the texture used."},
    {3755, "Rectangle textures have to disable mip mapping and can not have a lod bias set."},
    {3757, "KGAL validation failed: Vertex and fragment program need to have the same version."},
    {3759, "The selected texture format is not valid in this profile."},
    {3762, "This texture format is not supported for rectangle textures."},
    {3763,
     "Sampler %1 binds a texture that that does not match the read mode specified in KGAL. Reading "
     "compressed or single/dual channel textures must be explicitly declared."},
    {3764, "Reloading a SWF is not supported on this operating system."},
    {3765, "This call requires a Context3D that is created with the baseline or baselineExtended profile."},
    {3766, "RectangleTexture too big (max is the larger of %1x%1 or the size of the backbuffer)."},
    {3767,
     "The argument samples is too big. More than 1800 seconds of audio data is not permitted in a single "
     "call of loadPCMFromByteArray."},
    {3768, "The Stage3D API may not be used during background execution on this operating system."},
};

// The search below needs each row sorted by id, without repeats.
template <size_t N>
constexpr bool ascendingIds(const PlayerMessage (&messages)[N]) {
    for (size_t i = 1; i < N; i++) {
        if (messages[i - 1].id >= messages[i].id)
            return false;
    }
    return true;
}
static_assert(ascendingIds(kEnglishMessages));

struct MessageLanguage {
    const char* code;
    const PlayerMessage* messages;
    size_t count;
};

constexpr MessageLanguage kMessageLanguages[] = {
    {"en", kEnglishMessages, std::size(kEnglishMessages)},
};

}  // namespace

int32_t playerMessageLanguage(const char* languageCode) {
    for (size_t i = 0; i < std::size(kMessageLanguages); i++) {
        if (std::strcmp(kMessageLanguages[i].code, languageCode) == 0)
            return int32_t(i);
    }
    return -1;
}

const char* playerMessageText(int32_t language, int32_t id) {
    if (language < 0 || size_t(language) >= std::size(kMessageLanguages))
        return nullptr;
    const MessageLanguage& row = kMessageLanguages[language];
    const PlayerMessage* end = row.messages + row.count;
    const PlayerMessage* found = std::lower_bound(
        row.messages, end, id, [](const PlayerMessage& entry, int32_t key) { return entry.id < key; });
    return found != end && found->id == id ? found->text : nullptr;
}

}  // namespace PlayerScript
