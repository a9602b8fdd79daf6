// The compiled bodies of StorageVolume (a value made as it is given) and
// StorageVolumeInfo (the volume service the phone does not offer), and the
// script initializers that define them.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

namespace VolumeSlots = Abc::StorageVolume::Instance;
constexpr auto kRootDir = Nerith::slotField<ScriptInstance*>(VolumeSlots::kAnchor, VolumeSlots::Offset::_rootDir);
constexpr auto kName = Nerith::slotField<String*>(VolumeSlots::kAnchor, VolumeSlots::Offset::_name);
constexpr auto kIsWritable = Nerith::slotField<bool>(VolumeSlots::kAnchor, VolumeSlots::Offset::_isWritable);
constexpr auto kIsRemovable = Nerith::slotField<bool>(VolumeSlots::kAnchor, VolumeSlots::Offset::_isRemovable);
constexpr auto kFileSystemType =
    Nerith::slotField<String*>(VolumeSlots::kAnchor, VolumeSlots::Offset::_fileSystemType);
constexpr auto kDrive = Nerith::slotField<String*>(VolumeSlots::kAnchor, VolumeSlots::Offset::_drive);

}  // namespace

// ---- StorageVolume ----

// super(); then each argument into its slot.
TaggedValue StorageVolume::constructor(ScriptInstance* self, ScriptInstance* rootDirPath, String* name,
                                       bool writable, bool removable, String* fileSysType, String* drive,
                                       MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kRootDir.set(self, rootDirPath);
    kName.set(self, name);
    kIsWritable.set(self, writable);
    kIsRemovable.set(self, removable);
    kFileSystemType.set(self, fileSysType);
    kDrive.set(self, drive);
    return kUndefinedValue;
}

ScriptInstance* StorageVolume::get_rootDirectory(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kRootDir.get(self);
}

String* StorageVolume::get_name(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kName.get(self);
}

bool StorageVolume::get_isWritable(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kIsWritable.get(self);
}

bool StorageVolume::get_isRemovable(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kIsRemovable.get(self);
}

String* StorageVolume::get_fileSystemType(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kFileSystemType.get(self);
}

String* StorageVolume::get_drive(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kDrive.get(self);
}

TaggedValue StorageVolume::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_StorageVolume::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::StorageVolume::kClassId,
                                       Abc::Script_StorageVolume::Global::Name::StorageVolume,
                                       {Abc::Referenced::Object}, env);
}

// ---- StorageVolumeInfo ----

TaggedValue StorageVolumeInfo::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

bool StorageVolumeInfo::static_get_isSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

ScriptInstance* StorageVolumeInfo::static_get_storageVolumeInfo(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return nullptr;
}

ScriptInstance* StorageVolumeInfo::getStorageVolumes(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return nullptr;
}

TaggedValue StorageVolumeInfo::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_StorageVolumeInfo::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::StorageVolumeInfo::kClassId,
                                       Abc::Script_StorageVolumeInfo::Global::Name::StorageVolumeInfo,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
