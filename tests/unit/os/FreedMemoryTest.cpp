#include "platform/os/FreedMemory.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <vector>

using vintrak::platform::os::keepFreedMemory;

// Many small blocks freed together stay with the process, so the next batch of the same
// size takes them back without the system paging them in again.
TEST(FreedMemoryTest, FreedBlocksStayInTheHeap)
{
    ASSERT_TRUE(keepFreedMemory());
    std::vector<void *> blocks;
    for (int i = 0; i < 20000; ++i)
        blocks.push_back(std::malloc(1000));
    const size_t held = mallinfo2().arena;
    for (void *block : blocks)
        std::free(block);
    EXPECT_GE(mallinfo2().arena, held);
}
