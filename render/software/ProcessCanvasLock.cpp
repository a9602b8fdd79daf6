#include "render/software/ProcessCanvasLock.h"

vmpi_spin_lock_t& processCanvasLock() {
    static vmpi_spin_lock_t* lock = new vmpi_spin_lock_t{};
    return *lock;
}
