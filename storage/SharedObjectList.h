// SharedObjectList: the player's local shared objects, flushed and released
// at its stop. Shared objects come with local storage, so for now it is an
// empty record.
#pragma once

class SharedObjectList {};
