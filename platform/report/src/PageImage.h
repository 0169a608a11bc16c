// Not API: an image of a recorded page. The scaled photos and scanned pages of a long report are
// most of its memory while its pages wait for rendering: once a page is finished, a large image that
// nothing else holds waits in a temporary file, a scanned page (black and white or grey, mostly
// white) compressed where that makes it smaller, and is read back each time the page is drawn.
#pragma once

#include <QImage>
#include <QSize>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace report {

struct SpilledPixels;

class PageImage
{
public:
    PageImage() = default;
    explicit PageImage(QImage image);

    // The image as it was recorded, whether it waits in memory or on disk. Raises
    // platform::FileError when the temporary file cannot give it back.
    QImage image() const;
    QSize size() const;
    bool isOnDisk() const;

    // Moves a large image that only this page holds into the temporary file. Where no temporary
    // file can be written, or the temporary folder lacks room, the image stays in memory,
    // compressed where that makes it smaller; so does a scanned page too small to be worth writing
    // out (a fax page at a bit a pixel).
    void moveToDisk();

private:
    struct Pixels;
    // One pointer: a page holds hundreds of drawing operations, each taking the room of the
    // largest kind, and the image is the largest.
    std::shared_ptr<Pixels> m_pixels;
};

// The two calls the temporary file makes of its folder. Tests replace them to see a folder fill up
// or a write fail, which no test can make a real folder do.
struct SpillFolderCalls
{
    // Like pwrite(2).
    std::function<ssize_t(int fd, const uchar *data, std::size_t length, off_t offset)> write;
    // The bytes the folder of `fd` has free, or nothing when that cannot be told.
    std::function<std::optional<std::uint64_t>(int fd)> freeBytes;
};

// The calls of the real folder.
[[nodiscard]] SpillFolderCalls systemSpillFolderCalls();
// REQUIRES: both calls given. Images written from then on use them.
void setSpillFolderCalls(SpillFolderCalls calls);

} // namespace report
