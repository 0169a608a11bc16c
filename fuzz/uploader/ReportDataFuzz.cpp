// Hostile bytes as the ini text of a queue row (INIData), mapped as each of the four flood report
// kinds and then sent: the mapping must end without a crash or a hang; only the final and
// preliminary reports may refuse a value, with the conversion error; the advance payment and the
// proof of loss never fail; what is built always writes out as valid JSON.
#include <uploader/ReportData.h>

#include <text/Errors.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const files::IniText ini = files::IniText::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    for (const std::string_view type : {"FINAL", "PRE", "ADVPAY", "POL"}) {
        net::OrderedJson description = net::OrderedJson::object();
        const bool mayRefuse = type == "FINAL" || type == "PRE";
        try {
            uploader::BuildReportData(type, ini, description);
        } catch (const platform::ConvertError &) {
            require(mayRefuse);
            continue;
        }
        require(mayRefuse ? description.contains("report-data") : description.size() <= 1);
        static_cast<void>(description.dump());
    }
    return 0;
}
