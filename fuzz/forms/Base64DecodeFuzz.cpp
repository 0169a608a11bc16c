// Hostile bytes as the image text of a form item, as it comes from a claim folder on a shared
// drive. The decoder must end without a crash or an exception, give no more than three bytes for
// every four characters it was given, and its bytes must come back through the encoder unchanged.
#include <engine/Base64.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::istringstream text(std::string(reinterpret_cast<const char *>(data), size));
    std::ostringstream bytes;
    engine::Base64DecodeStream(text, bytes);
    const std::string decoded = bytes.str();
    if (decoded.size() > size / 4 * 3 + 2)
        std::abort();

    std::istringstream again(decoded);
    std::ostringstream encoded;
    engine::Base64EncodeStream(again, encoded);
    if (encoded.str().size() != engine::Base64EncodedSize(decoded.size()))
        std::abort();
    std::istringstream back(encoded.str());
    std::ostringstream redecoded;
    engine::Base64DecodeStream(back, redecoded);
    if (redecoded.str() != decoded)
        std::abort();
    return 0;
}
