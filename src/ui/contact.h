#pragma once
// Where users send questions: the e-mail and web addresses shown by the
// about and support windows. The project publishes neither yet, so both are
// empty (the windows show their texts without an address) rather than
// invented; a distributor fills them in here only.

namespace na::ui::contact {

inline constexpr const char *kSupportEmail = "";
inline constexpr const char *kWebAddress = "";

}  // namespace na::ui::contact
