// Not API: the alias cache, forgotten by the unit's start and end as well as by its own alias calls.
#pragma once

namespace core {

void forgetCachedAlias();

} // namespace core
