/*
 * Checks the bookkeeping of blocks handed out by TrackedGetMem and given back through
 * TrackedFreeMem. Both work on the global TrackedBlockList, so the fixture installs a list before
 * a test body and drops it afterwards. A refused release shows up only as a message box, which the
 * scripted messages record for the tests to compare.
 */
#include "printing/TrackedBlocks.h"

#include <dialogs/MessageBox.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TrackedBlocksTest : public testing::Test
{
protected:
    // A new list per test keeps the counts exact: a block left out by one test cannot add to the
    // next one's count.
    void SetUp() override { printing::TrackedBlockList = std::make_unique<printing::TTrackedBlockList>(); }
    void TearDown() override { printing::TrackedBlockList.reset(); }

    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> texts;
        for (const dialogs::Message &message : m_messages.messages())
            texts.push_back(message.text);
        return texts;
    }

    // Outlives the list, since TearDown runs before the fixture's members are destroyed.
    dialogs::ScriptedMessages m_messages;
};

TEST_F(TrackedBlocksTest, AHandedOutBlockIsUsableAndGivenBackOnce)
{
    void *block = nullptr;
    ASSERT_TRUE(printing::TrackedGetMem(block, 4, "NewOutlineAdd"));
    ASSERT_NE(block, nullptr);
    // Four bytes, exactly the size requested, so the copy fills the block without passing its end.
    const std::int32_t code = -2;
    std::memcpy(block, &code, sizeof code);
    EXPECT_TRUE(printing::TrackedBlockList->contains(block));

    printing::TrackedFreeMem(block, 4, "ClearDetailView");
    EXPECT_FALSE(printing::TrackedBlockList->contains(block));
    EXPECT_TRUE(messageTexts().empty());

    // The pointer is left as it was: giving it back again is caught, not a double free.
    printing::TrackedFreeMem(block, 4, "ClearDetailView");
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Bad Pointer Freed"});
}

TEST_F(TrackedBlocksTest, AnAddressNeverHandedOutIsNotFreed)
{
    void *kept = nullptr;
    ASSERT_TRUE(printing::TrackedGetMem(kept, 4, "ProcessDatabase"));
    // A stack address: handing it to the allocator would be undefined behaviour, so the list must
    // refuse it by lookup alone.
    int local = 0;
    void *stranger = &local;
    printing::TrackedFreeMem(stranger, 4, "ClearLoadedDb");
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Bad Pointer Freed"});
    // Still 1: the refused release took no other block off the list.
    EXPECT_EQ(printing::TrackedBlockList->count(), 1u);
    EXPECT_TRUE(printing::TrackedBlockList->contains(kept));
}

TEST_F(TrackedBlocksTest, BlocksStillOutAreFreedWithTheList)
{
    void *first = nullptr;
    void *second = nullptr;
    ASSERT_TRUE(printing::TrackedGetMem(first, 4, "ProcessDatabase"));
    ASSERT_TRUE(printing::TrackedGetMem(second, 64, "LoadDatabase"));
    EXPECT_NE(first, second);
    EXPECT_EQ(printing::TrackedBlockList->count(), 2u);
    // The sanitizers of the test build report a leak if the list forgets them.
    printing::TrackedBlockList.reset();
    // Blocks released by the list itself are no bad pointers, so no box appears.
    EXPECT_TRUE(messageTexts().empty());
}

} // namespace
