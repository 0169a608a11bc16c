/*
 * Gives the service URL, ping addresses and check host name their values from macros, fixed at
 * compile time.
 */
#include "uploader/Connectivity.h"
#include "uploader/Settings.h"

#include <BuildSettings.h>

namespace uploader {

const std::string_view DefaultServiceURL = UPLOADER_DEFAULT_SERVICE_URL;
const std::vector<std::string> PingAddresses = {UPLOADER_PING_ADDRESSES};
const std::string_view CheckHostName = UPLOADER_CHECK_HOST_NAME;

} // namespace uploader
