// The current user and whether the account may administer the system (GetUserNameW and the local
// user database's privilege level in Windows' place). On Linux an administrator is root or a member
// of one of the groups that grant sudo: "sudo", "admin" or "wheel".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The name of the account the process runs as (effective user); empty when it has none.
std::u16string GetUserNameW();

// True when the account `userName` exists and is an administrator. Membership counts both the
// account's primary group and its supplementary groups.
bool IsUserAdministrator(std::u16string_view userName);

// The rule itself: user id 0, or any of `groupNames` is an administrators group.
bool IsAdministratorAccount(unsigned userId, const std::vector<std::string>& groupNames);

}  // namespace plat
