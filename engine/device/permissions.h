#pragma once
// Runtime permissions. A desktop grants everything: queries answer yes and requests are
// answered at once, inside the call, with the permission granted.

#include <functional>
#include <string_view>

namespace Engine::Permissions {

bool IsGranted(std::string_view permission);
/// Calls `onResult(permission, granted)` before returning.
void Request(std::string_view permission, const std::function<void(std::string_view, bool)>& onResult);

}  // namespace Engine::Permissions
