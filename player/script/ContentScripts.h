// What a content's timeline asks of the player's script side: the byte-code
// blocks its DoABC tags select, the initializers they queue, the classes
// its SymbolClass tags bind, and the per-frame queues of script objects to
// construct and of frame scripts to run. The timeline calls these from its
// tag handlers (ShowFrame, the frame's script tags).
#pragma once

#include <cstdint>

class SCharacter;
class ScriptPlayer;
class ScriptThread;
class SObject;

namespace Nerith {
class ScriptInstance;
}

namespace PlayerScript {

class PlayerAvmCore;
class PlayerToplevel;

// One DoABC or DoABC2 tag's bytes after its header fields (the 24-byte stub
// of a compiled-in block): the block is decoded in the content's domain,
// and with runInitializer its entry script joins the pending initializers.
// Failures are reported as uncaught errors.
void handleDoABC(PlayerAvmCore* core, const uint8_t* bytes, int32_t length, ScriptPlayer* content,
                 bool runInitializer);
// Runs the pending initializers in the order they were queued.
void runPendingInitializers(PlayerAvmCore* core);
// Binds the class name to the character (null: the document class, id 0);
// false when the binding failed (the failure is reported).
bool bindSymbolClass(PlayerAvmCore* core, ScriptPlayer* content, SCharacter* character,
                     const char* className);
// The character a SymbolClass bound to the class of that name in the
// content's domain (or to its nearest bound base); null when there is no
// such class or character. A script error is reported as uncaught.
SCharacter* characterOfClassName(PlayerAvmCore* core, ScriptPlayer* content, const char* className);

// The node's script object is constructed by the next frame pass.
void queueForConstruction(PlayerAvmCore* core, SObject* node);
// The same for a node a timeline places, but only when its parent's script
// object has constructed its timeline children (else that pass builds it).
void queueIfParentReady(PlayerAvmCore* core, SObject* node);
// Takes the node and its descendants off the construction queue: a rewind
// placed the node again only to keep the one it had.
void forgetQueuedConstruction(PlayerAvmCore* core, SObject* node);
// The timeline's frame scripts run in the next frame pass.
void queueFrameScripts(PlayerAvmCore* core, ScriptThread* timeline);
// Whether the node's script object asks for frame scripts.
bool wantsFrameScripts(PlayerAvmCore* core, SObject* node);
// The frame pass: constructs the queued script objects, runs the frame
// scripts and sends the frame events.
void executeQueuedActions(PlayerAvmCore* core);
// "frameConstructed" and "exitFrame" to the stage's listeners of them.
void dispatchFrameConstructed(PlayerAvmCore* core, Nerith::ScriptInstance* stage);
// "frameLabel" to the stage's FrameLabel listeners whose frame their
// timeline has reached.
void dispatchFrameLabels(PlayerAvmCore* core, Nerith::ScriptInstance* stage);
void dispatchExitFrame(PlayerAvmCore* core, Nerith::ScriptInstance* stage);

// The script object of a placed node, constructed now (its class is the
// one linked to its character, else the character kind's default), with
// "added" and "addedToStage" sent when sendAdded; null when it has none or
// its construction failed (reported as uncaught).
Nerith::ScriptInstance* createScriptObjectForNode(PlayerAvmCore* core, SObject* node, bool sendAdded);
// The AVM1Movie that stands for the root of loaded legacy content (made
// through AVM1MovieObject::createFor under the content's own code
// context); null when its construction failed (reported as uncaught).
Nerith::ScriptInstance* createLegacyMovieObject(PlayerAvmCore* core, ScriptPlayer* content, SObject* root);
// The content's root movie character (ScriptPlayer::rootMovieCharacter). A
// root node placed without it (the player's own root content) gets it
// here, with the content's root name ("root1", "root2", ...).
SCharacter* rootMovieCharacter(PlayerAvmCore* core, ScriptPlayer* content);
// The content whose code runs, else the toplevel's root content.
ScriptPlayer* runningContent(PlayerToplevel* toplevel);
// The display node of a display object made by script: of `character`, or
// else the content's empty sprite (id 65530, made once); under `parent`
// when given. `toplevel` none: the object's class's.
SObject* createDisplayNode(PlayerAvmCore* core, Nerith::ScriptInstance* object, SCharacter* character,
                           SObject* parent, PlayerToplevel* toplevel);
// The running content's empty shape (id 65528, made once) that a Shape
// made by script shows; null without content.
SCharacter* syntheticShapeCharacter(PlayerToplevel* toplevel);

}  // namespace PlayerScript
