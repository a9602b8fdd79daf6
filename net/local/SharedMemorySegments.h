// SharedMemorySegments: the process's table of named memory segments that
// local connections meet in, in the manner of System V shared memory (get by
// key, attach, detach, remove once nobody is attached), and the named
// semaphores that guard them. Segments stay inside the process: only the
// connections of one process meet.
//
// A semaphore is opened once per process and name and shared by every
// memory that asks for that name; its system name is unlinked as soon as it
// is open (see openSharedSemaphore), so a crash leaves nothing behind.
#pragma once

#include <semaphore.h>

#include <cstdint>

namespace LocalSegments {

// The id of the segment with the key, made (not cleared) when there is none.
int32_t get(int32_t key, int32_t size);
// The segment's attach count, or -1 for an id without a segment.
int32_t attachCount(int32_t id);
// Frees the segment; -1 for an id without a segment.
int32_t remove(int32_t id);
// The segment's bytes with one more attachment, or null.
uint8_t* attach(int32_t id);
// The segment whose bytes start at the address loses one attachment; -1
// when there is none.
int32_t detach(const uint8_t* address);
// get, and whether somebody had the segment attached already.
int32_t open(int32_t key, int32_t size, bool& existed);
// Removes the segment when nobody is attached, and sets the id to 0.
void release(int32_t& id);

// The process's semaphore for the name (made with value 1 and the mode on
// first use), or null when the system refuses it. Each open is closed once.
sem_t* openSharedSemaphore(const char* name, unsigned mode);
void closeSharedSemaphore(sem_t* semaphore);

}  // namespace LocalSegments
