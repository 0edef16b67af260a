// The administrator test: root, or a member of "sudo", "admin" or "wheel".
#include "platform/sys/user_account.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Tries the administrator rule on given user ids and group lists first, then on account names
// looked up on the machine.
TEST(UserAccount, AdministratorRule) {
    EXPECT_TRUE(plat::IsAdministratorAccount(0, {}));
    EXPECT_TRUE(plat::IsAdministratorAccount(1000, {"users", "sudo"}));
    EXPECT_TRUE(plat::IsAdministratorAccount(1000, {"admin"}));
    EXPECT_TRUE(plat::IsAdministratorAccount(1000, {"wheel"}));
    // Group names must match whole and in the same case, so "sudoers" and "Wheel" do not count.
    EXPECT_FALSE(plat::IsAdministratorAccount(1000, {"users", "sudoers", "Wheel", "adm"}));
    EXPECT_FALSE(plat::IsAdministratorAccount(1000, {}));
}

TEST(UserAccount, AccountsOfTheSystem) {
    EXPECT_TRUE(plat::IsUserAdministrator(u"root"));
    EXPECT_FALSE(plat::IsUserAdministrator(u"no-such-user-here"));
    EXPECT_FALSE(plat::IsUserAdministrator(u""));
    EXPECT_FALSE(plat::IsUserAdministrator(u"nobody"));
    const std::u16string me = plat::GetUserNameW();
    EXPECT_FALSE(me.empty());
    // Only for root is the expected name known beforehand.
    if (geteuid() == 0) {
        EXPECT_EQ(me, u"root");
    }
}

}  // namespace
