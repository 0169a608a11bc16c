/*
 * Checks claiming, messaging and release with the holder and the second starter in one process and
 * on one thread. A sender finishes without the holder's help, as the system queues its connection
 * and bytes; the holder's handler runs once messagesUntil spins the event loop. The messaging
 * tests therefore claim, listen and send first, and wait last.
 */
#include "ipc/SingleInstance.h"
#include "TestFolder.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using ipc::InstanceMessage;
using ipc::testing::TestFolder;
using ipc::testing::WaitLimit;

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override { ipc::testing::ensureApplication(); }

    // Runs the event loop until the holder has received `count` messages.
    std::vector<InstanceMessage> messagesUntil(std::size_t count)
    {
        // Messages that came earlier count, so the loop is skipped when enough are there; on
        // timeout the shorter list is returned and the caller's comparison fails instead of
        // hanging.
        if (received.size() < count) {
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
            guard.start(WaitLimit);
            wanted = count;
            loop.exec();
        }
        return received;
    }

    void listen(ipc::SingleInstance &instance)
    {
        instance.listen([this](InstanceMessage message) {
            received.push_back(message);
            // With wanted at 1 the first message ends the loop.
            if (received.size() >= wanted)
                loop.quit();
        });
    }

    // A test's local instance is destroyed before these members, so its handler does not find them
    // gone.
    TestFolder folder;
    QEventLoop loop;
    std::vector<InstanceMessage> received;
    std::size_t wanted = 0;
};

TEST_F(SingleInstanceTest, SecondClaimIsRefusedAndTellsTheHolder)
{
    const std::unique_ptr<ipc::SingleInstance> first = ipc::SingleInstance::claim(folder.path());
    ASSERT_NE(first, nullptr);
    listen(*first);
    EXPECT_EQ(ipc::SingleInstance::claim(folder.path()), nullptr);
    EXPECT_EQ(messagesUntil(1), std::vector<InstanceMessage>{InstanceMessage::AlreadyRunning});
}

TEST_F(SingleInstanceTest, CloseMessageReachesTheHolder)
{
    const std::unique_ptr<ipc::SingleInstance> first = ipc::SingleInstance::claim(folder.path());
    ASSERT_NE(first, nullptr);
    listen(*first);
    EXPECT_TRUE(ipc::sendInstanceMessage(folder.path(), InstanceMessage::Close));
    EXPECT_EQ(messagesUntil(1), std::vector<InstanceMessage>{InstanceMessage::Close});
}

TEST_F(SingleInstanceTest, EndedHolderFreesTheInstance)
{
    ASSERT_NE(ipc::SingleInstance::claim(folder.path()), nullptr);
    // The first holder is gone with the temporary: the lock went with its descriptor.
    EXPECT_NE(ipc::SingleInstance::claim(folder.path()), nullptr);
}

TEST_F(SingleInstanceTest, NoHolderListeningMeansNoMessage)
{
    // No one has made the socket file, so the connection fails and nothing is written.
    EXPECT_FALSE(ipc::sendInstanceMessage(folder.path(), InstanceMessage::AlreadyRunning));
}

TEST_F(SingleInstanceTest, SocketLeftByAKilledHolderIsReplaced)
{
    // A plain file stands in for the dead socket: claim leaves it alone, and listen has to remove
    // it before it can bind.
    std::ofstream(ipc::instanceSocketFile(folder.path())).put('x');
    const std::unique_ptr<ipc::SingleInstance> instance = ipc::SingleInstance::claim(folder.path());
    ASSERT_NE(instance, nullptr);
    listen(*instance);
    EXPECT_TRUE(ipc::sendInstanceMessage(folder.path(), InstanceMessage::AlreadyRunning));
    EXPECT_EQ(messagesUntil(1), std::vector<InstanceMessage>{InstanceMessage::AlreadyRunning});
}

} // namespace
