// The HTTP statuses the claim exchange's replies are told apart by (not API).
#pragma once

namespace uploader {

inline constexpr int StatusOK = 200;
inline constexpr int StatusBadRequest = 400;
inline constexpr int StatusUnauthorized = 401;

} // namespace uploader
