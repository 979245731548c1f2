#pragma once
// Where users send questions: the e-mail and web addresses shown by the
// about and support windows. A distributor changes them here only.

namespace na::ui::contact {

inline constexpr const char *kSupportEmail = "support@example.com";
inline constexpr const char *kWebAddress = "https://www.example.com/";

}  // namespace na::ui::contact
