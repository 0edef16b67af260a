/*
 * Reads the system's user and group databases through the reentrant libc lookups. The
 * administrator check goes from a name to its passwd entry, on to the gids of its groups and then
 * to their names, which one rule compares with a fixed list. A failed account lookup reads as an
 * empty name or as no administrator.
 */
#include "platform/sys/user_account.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "platform/sys/utf16.h"

namespace plat {
namespace {

constexpr std::array<std::string_view, 3> kAdministratorGroups = {"sudo", "admin", "wheel"};

// The reentrant lookups need a buffer; the system suggests its size.
std::vector<char> LookupBuffer(int which) {
    // sysconf answers -1 when it has no suggestion; 16384 bytes serve then.
    const long suggested = sysconf(which);
    return std::vector<char>(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
}

}  // namespace

std::u16string GetUserNameW() {
    std::vector<char> buffer = LookupBuffer(_SC_GETPW_R_SIZE_MAX);
    passwd entry{};
    passwd* found = nullptr;
    // The call returns 0 with a null `found` when no entry matches, so both are tested. The name
    // points into `buffer`, which must outlive the conversion.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    return Utf8ToUtf16(found->pw_name);
}

bool IsAdministratorAccount(unsigned userId, const std::vector<std::string>& groupNames) {
    if (userId == 0)
        return true;
    return std::any_of(groupNames.begin(), groupNames.end(), [](const std::string& name) {
        return std::find(kAdministratorGroups.begin(), kAdministratorGroups.end(), name) !=
               kAdministratorGroups.end();
    });
}

bool IsUserAdministrator(std::u16string_view userName) {
    if (userName.empty())
        return false;
    const std::string name = Utf16ToUtf8(userName);
    std::vector<char> buffer = LookupBuffer(_SC_GETPW_R_SIZE_MAX);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return false;
    if (found->pw_uid == 0)
        return true;

    std::vector<gid_t> groups(32);
    int count = static_cast<int>(groups.size());
    // A return of -1 with a larger `count` means the array was too small: for 40 groups the vector
    // grows from 32 to 40 and the call is repeated. Without a larger count a retry could loop
    // forever.
    while (getgrouplist(name.c_str(), found->pw_gid, groups.data(), &count) < 0) {
        if (count <= static_cast<int>(groups.size()))
            return false;
        groups.resize(static_cast<std::size_t>(count));
    }
    // Drops the unused zero entries, which would otherwise be looked up as gid 0.
    groups.resize(static_cast<std::size_t>(count));

    std::vector<std::string> groupNames;
    std::vector<char> groupBuffer = LookupBuffer(_SC_GETGR_R_SIZE_MAX);
    for (gid_t gid : groups) {
        group g{};
        group* gFound = nullptr;
        if (getgrgid_r(gid, &g, groupBuffer.data(), groupBuffer.size(), &gFound) == 0 && gFound != nullptr)
            groupNames.emplace_back(gFound->gr_name);
    }
    return IsAdministratorAccount(found->pw_uid, groupNames);
}

}  // namespace plat
