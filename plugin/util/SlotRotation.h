#pragma once

#include <atomic>
#include <cstdint>

namespace halvo
{

/** Three slot indices rotating between one writer thread and one reader thread, for storage
    that the writer fills in place (a wavetable, a recorded sound) and the reader reads for as
    long as it likes without locks.

    At any moment one slot belongs to the writer, one to the reader and one sits in the middle
    holding the newest complete publication. The writer fills writeSlot() and publishes it,
    getting the middle slot back as its next one; the reader, when the middle holds something
    new, takes it and hands its own old slot to the middle. So the writer never touches the
    slot the reader holds, however many times it publishes before the reader looks again, and
    the reader never sees a slot that is half written. */
class SlotRotation
{
public:
    static constexpr int numSlots = 3;

    //==============================================================================
    // Writer side

    /** The slot the writer may fill now. */
    int writeSlot() const noexcept { return (int) writerIndex; }

    /** Makes the filled write slot the newest publication. */
    void publish() noexcept
    {
        lastPublished = writerIndex;
        writerIndex = middle.exchange (writerIndex | freshFlag, std::memory_order_acq_rel) & indexMask;
    }

    /** The slot of the newest publication, as the writer knows it; the writer may read it
        (it will not be written again until after the next publication). */
    int lastPublishedSlot() const noexcept { return (int) lastPublished; }

    //==============================================================================
    // Reader side

    /** Takes the newest publication if there is one since the last call; returns whether the
        reader's slot changed. */
    bool fetch() noexcept
    {
        if ((middle.load (std::memory_order_acquire) & freshFlag) == 0)
            return false;

        readerIndex = middle.exchange (readerIndex, std::memory_order_acq_rel) & indexMask;
        return true;
    }

    /** The slot the reader holds, stable until its next fetch(). */
    int readSlot() const noexcept { return (int) readerIndex; }

private:
    static constexpr uint32_t indexMask = 3;
    static constexpr uint32_t freshFlag = 4;

    std::atomic<uint32_t> middle { 1 };
    uint32_t writerIndex = 0;   // owned by the writer
    uint32_t lastPublished = 1; // owned by the writer
    uint32_t readerIndex = 2;   // owned by the reader
};

} // namespace halvo
