#include "render/3d/script/Program3DObject.h"

#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "render/3d/script/Context3DCallRecords.h"
#include "render/3d/script/PlayerContext3DToplevel.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript {

namespace {

constexpr int32_t kProgramDisposed = 3694;
constexpr int32_t kProgramNotLittleEndian = 3612;
constexpr int32_t kProgramTooShort = 3615;
constexpr int32_t kProgramSharedBytes = 3735;

Telemetry* programTelemetry(Nerith::ScriptInstance* object) {
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(object);
    return player != nullptr ? player->telemetry() : nullptr;
}

}  // namespace

Nerith::ClassClosure* Program3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<Program3DClass>(classTable);
}

void Program3DObject::adopt(Context3DProgram* program) {
    m_program.reset(program);
    program->release();
}

void Program3DObject::upload(Nerith::ScriptInstance* vertexProgram, Nerith::ScriptInstance* fragmentProgram) {
    Context3DProgram* program = m_program.get();
    if (program == nullptr)
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (program->owner() == nullptr)
        toplevel->throwError(kProgramDisposed);
    auto& vertex =
        static_cast<Nerith::ByteArrayObject*>(toplevel->checkNullParameter(vertexProgram, "source_vertex"))
            ->store();
    auto& fragment = static_cast<Nerith::ByteArrayObject*>(
                         toplevel->checkNullParameter(fragmentProgram, "source_fragment"))
                         ->store();
    if (vertex.isSharedWithOthers() || fragment.isSharedWithOthers())
        toplevel->throwArgumentError(kProgramSharedBytes);
    if (vertex.length() == 0 || fragment.length() == 0)
        toplevel->throwArgumentError(kProgramTooShort);
    if (!fragment.isLittleEndian() || !vertex.isLittleEndian())
        toplevel->throwArgumentError(kProgramNotLittleEndian);
    // Sent before the upload: a pair that fails validation is reported too.
    if (Telemetry* stream = programTelemetry(this); display3d::callRecordsWanted(stream)) {
        using M = display3d::RecordMember;
        display3d::sendCallRecord(
            stream, display3d::CallRecord(display3d::CallRecordKind::kProgramUpload,
                                          {M::ofId(this), M::ofBytes(vertex.bytes(), vertex.length()),
                                           M::ofBytes(fragment.bytes(), fragment.length())}));
    }
    program->renewResourceId();
    PlayerContext3DToplevel raiser(toplevel);
    uploadProgram(*program, vertex.bytes(), vertex.length(), fragment.bytes(), fragment.length(), &raiser);
}

void Program3DObject::dispose() {
    if (!m_program)
        return;
    if (Telemetry* stream = programTelemetry(this); display3d::callRecordsWanted(stream)) {
        using M = display3d::RecordMember;
        display3d::sendCallRecord(stream, display3d::CallRecord(display3d::CallRecordKind::kProgramDispose,
                                                                {M::ofId(this), M::ofBool(false)}));
    }
    m_program.reset(nullptr);
}

}  // namespace PlayerScript
