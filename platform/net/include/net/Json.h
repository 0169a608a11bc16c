// Reading the JSON replies of a web service, which come from outside: a parse that never throws
// and answers nothing for anything but strict JSON, and lenient readers of members as the service
// writes them (a flag as a boolean or as the text "true", a number as a number or a text holding
// it). Texts are UTF-8 here; the caller converts at its edge.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

using Json = nlohmann::json;
// Requests are built with their members in the order the service documents them.
using OrderedJson = nlohmann::ordered_json;

// Nothing for an empty text, a text that is not one strict JSON value, or one nested deeper than
// MaximumJsonDepth.
std::optional<Json> parseJson(std::string_view text);
inline constexpr int MaximumJsonDepth = 64;

// The member of an object whose name equals `name` in any letter case (the first such); none when
// the value is no object or has no such member.
const Json *memberAnyCase(const Json &object, std::string_view name);

// A boolean true, or a text that reads "true" in any letter case.
bool readsAsTrue(const Json &value);

// A text as it stands, a number in decimal, a boolean as "true" or "false", null as the empty
// text; arrays and objects in their JSON form.
std::string textOf(const Json &value);

// An integer, or a text holding one in decimal (an optional sign, digits only), that fits 32 bits.
std::optional<std::int32_t> int32Of(const Json &value);

} // namespace net
