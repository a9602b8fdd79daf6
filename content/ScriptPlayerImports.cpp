// Characters a legacy content imports by name from another content: each
// imported id becomes a forwarder to the exporter's character, the
// exporter's DoInitAction code runs once for the importer, and the
// exporters are remembered so that later name lookups also search them.
#include <cstring>

#include "content/ContentImports.h"
#include "content/LoaderInfoObject.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/SObject.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"

namespace {

// Script content and legacy content do not share characters.
constexpr int32_t kErrorMixedScriptImport = 2125;
// The player's queue of init actions (DoInitAction code).
constexpr uint32_t kInitActionQueue = 1;
// From this version an import runs the exporter's DoInitAction code and
// lookups search the contents imported from.
constexpr int kFirstInitActionVersion = 6;
// Above this version the URL is followed by two reserved bytes.
constexpr int kLastPlainImportVersion = 7;

}  // namespace

void ScriptPlayer::setPendingImport(const uint8_t* body, size_t length, int32_t level) {
    m_pendingImportBody.assign(body, body + length);
    m_pendingImportLevel = level;
}

bool ScriptPlayer::importsFrom(const ScriptPlayer* exporter) const {
    for (ImportedContent* link = m_importedFrom; link != nullptr; link = link->next()) {
        if (link->content() == exporter)
            return true;
    }
    return false;
}

SCharacter* ScriptPlayer::findExportedCharacter(const char* name) const {
    if (SCharacter* own = m_fonts.findExport(name))
        return own;
    if (getSwfVersion() < kFirstInitActionVersion)
        return nullptr;
    // Only the exporters' own tables: an import cycle cannot loop.
    for (ImportedContent* link = m_importedFrom; link != nullptr; link = link->next()) {
        if (SCharacter* found = link->content()->fonts().findExport(name))
            return found;
    }
    return nullptr;
}

void ScriptPlayer::resolveImports(ScriptPlayer* exporter, bool allowed) {
    if (!refuseMixedScriptImport(exporter) && !m_scriptVersion3 && allowed && exporter != nullptr)
        bindImportedIds(exporter);
    std::vector<uint8_t>().swap(m_pendingImportBody);
    m_pendingImportLevel = -1;
}

bool ScriptPlayer::refuseMixedScriptImport(ScriptPlayer* exporter) {
    if (exporter == nullptr || m_scriptVersion3 == exporter->isScriptVersion3())
        return false;
    SObject* root = rootNode();
    auto* info = static_cast<PlayerScript::LoaderInfoObject*>(loaderInfo());
    if (root != nullptr && root->scriptObject() != nullptr && info != nullptr) {
        Nerith::AvmCore* core = info->core();
        dispatchSecurityErrorEvent(info, kErrorMixedScriptImport, core->newStringUTF8(url() != nullptr ? url() : ""),
                                   core->newStringUTF8(exporter->url() != nullptr ? exporter->url() : ""));
    }
    return true;
}

void ScriptPlayer::bindImportedIds(ScriptPlayer* exporter) {
    const int version = getSwfVersion();
    SwfStreamParser in;
    in.attach(m_pendingImportBody.data(), 0, int32_t(m_pendingImportBody.size()));
    in.end = int32_t(m_pendingImportBody.size());
    if (in.getStringPtr() == nullptr) {
        player()->setContentError();
        return;
    }
    if (version > kLastPlainImportVersion)
        in.skipBytes(2);
    const uint16_t count = in.getUI16();
    for (uint16_t i = 0; i < count; i++) {
        const uint16_t id = in.getUI16();
        const char* name = in.getStringPtr();
        if (in.overrun || name == nullptr) {
            player()->setContentError();
            return;
        }
        if (findCharacter(id) != nullptr)
            continue;
        SCharacter* target = exporter->findExportedCharacter(name);
        ScriptPlayer* owner = target != nullptr ? target->movie() : nullptr;
        if (owner == nullptr)
            continue;
        removeCharacter(id, false);
        SCharacter* forwarder = createCharacter(id);
        forwarder->setKind(SCharacter::kImportForwarder);
        forwarder->setForwardTarget(target);
        if (version < kFirstInitActionVersion || !importsFrom(owner)) {
            if (version >= kFirstInitActionVersion)
                queueInitActionsOf(owner);
            addImportedContent(owner);
        }
        if (SCharacter* previous = m_fonts.findExport(name); previous != nullptr && previous != forwarder)
            previous->setExportName(nullptr);
        forwarder->setExportName(name);
        m_fonts.setExport(name, forwarder);
    }
}

void ScriptPlayer::addImportedContent(ScriptPlayer* exporter) {
    if (importsFrom(exporter))
        return;
    m_importedFrom = new (TXgc::GCBase::gcOf(this), TXgc::gcFlagHasPointers)
        ImportedContent(exporter, m_importedFrom);
}

void ScriptPlayer::queueInitActionsOf(ScriptPlayer* exporter) {
    CorePlayer* owner = player();
    ActionList* queue = owner->actionQueue(kInitActionQueue);
    SwfStreamParser& source = exporter->parser();
    const int32_t limit = exporter->streamLength();
    SwfStreamParser scan;
    scan.attach(source.data(), 0, source.bufferLength());
    scan.position = exporter->streamStart();
    for (;;) {
        int32_t length = 0;
        const int code = scan.readTagHeader(limit, &length);
        if (code == SwfStreamParser::kTagMalformed) {
            owner->setContentError();
            return;
        }
        if (code == SwfStreamParser::kTagIncomplete || code == SwfTag::kEnd)
            return;
        // The body's first two bytes name the sprite the code belongs to.
        if (code == SwfTag::kDoInitAction && length > 2)
            queue->queueActions(owner, source.data(), scan.position + 2, this, ActionRecord::kPlainActions, exporter,
                                nullptr, length - 2, nullptr);
        scan.position = scan.end;
    }
}
