#pragma once

#include "util/SlotRotation.h"

#include <array>
#include <cstdint>

namespace halvo
{

/** Hands the latest version of a value from one writer thread to one reader thread without
    locks and without torn reads.

    Three slots rotate between the writer, the reader and a middle slot that holds the newest
    complete value (SlotRotation). Neither side ever waits and neither touches the other's
    slot, so the reader sees a value either whole or not at all. A value published twice before the reader looks is simply superseded.

    Every publication carries a version number (1, 2, 3, ...) so the reader can tell whether
    what it holds is newer than what it last applied. T is copied by the writer only; keep it
    fixed-size storage so the copy allocates nothing. */
template <typename T>
class TripleBuffer
{
public:
    TripleBuffer() = default;
    explicit TripleBuffer (const T& initial)
    {
        for (auto& slot : slots)
            slot.value = initial;
    }

    //==============================================================================
    // Writer side

    /** Copies value into the writer's slot and makes it the newest publication. */
    void publish (const T& value)
    {
        auto& slot = slots[(size_t) rotation.writeSlot()];
        slot.value = value;
        slot.version = ++lastPublishedVersion;
        rotation.publish();
    }

    /** Version of the last publication, as the writer knows it (0 before the first one). */
    uint32_t getPublishedVersion() const noexcept { return lastPublishedVersion; }

    //==============================================================================
    // Reader side

    /** Takes the newest publication if there is one since the last call. Returns true when
        the value returned by read() changed. */
    bool fetch() noexcept { return rotation.fetch(); }

    /** The value the reader holds, stable until its next fetch(). */
    const T& read() const noexcept { return slots[(size_t) rotation.readSlot()].value; }

    /** Version of the value the reader holds (0 before anything was published). */
    uint32_t readVersion() const noexcept { return slots[(size_t) rotation.readSlot()].version; }

private:
    struct Slot
    {
        T value {};
        uint32_t version = 0;
    };

    std::array<Slot, SlotRotation::numSlots> slots {};
    SlotRotation rotation;
    uint32_t lastPublishedVersion = 0; // owned by the writer
};

} // namespace halvo
