// DataInputBuffer: the ring of one process output pipe as a typed data
// input. The process's I/O thread fills the ring (PipeBuffer); script reads
// drain it through the DataInput readers, and a read of more than is
// buffered raises EOFError 2030 and consumes nothing.
#pragma once

#include <cstdint>

#include "platform/ios/system/PipeBuffer.h"
#include "vm/library/data/DataInput.h"

class DataInputBuffer final : public PipeBuffer, public Nerith::DataInput {
public:
    explicit DataInputBuffer(Nerith::Toplevel* toplevel) : m_toplevel(toplevel) {}

    Nerith::Toplevel* toplevel() const override { return m_toplevel; }
    uint32_t available() override { return count(); }
    void read(void* destination, uint32_t n) override;

private:
    Nerith::Toplevel* m_toplevel;
};
