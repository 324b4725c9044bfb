// Where the program keeps its files: beside a build's executable, in the user's XDG data folder
// for an installed one, and a clear refusal, naming the folder, where neither can be used.
#include "app_paths.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using ::testing::HasSubstr;
using velmora::test::TempDir;

namespace {

unsigned permissions_of(const std::filesystem::path &path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(InstalledLocation, IsTheUsrTreeOnly) {
    EXPECT_TRUE(is_installed_location("/usr/bin"));
    EXPECT_TRUE(is_installed_location("/usr"));
    EXPECT_TRUE(is_installed_location("/usr/lib/x86_64-linux-gnu/../../bin"));
    EXPECT_FALSE(is_installed_location("/usrlocal/bin"));
    EXPECT_FALSE(is_installed_location("/home/builder/velmora/build"));
    EXPECT_FALSE(is_installed_location("/tmp/root/usr/bin"));
    EXPECT_FALSE(is_installed_location("usr/bin"));
}

TEST(DataDir, ABuildFolderKeepsItsFilesBesideTheExecutable) {
    TempDir dir;
    const DataFolderEnvironment environment{(dir / "xdg").string(), (dir / "home").string()};
    EXPECT_EQ(get_data_dir(dir.path(), environment), dir.path());
    EXPECT_TRUE(velmora::test::list_directory(dir.path()).empty());
}

// An installed executable: which variable decides, and the folder made for the user alone.
TEST(DataDir, AnInstalledExecutableUsesTheUsersDataFolder) {
    TempDir dir;
    const std::string home = (dir / "home").string();
    const struct {
        std::optional<std::string> xdg_data_home;
        std::filesystem::path expected;
    } cases[] = {
        {(dir / "xdg").string(), dir / "xdg" / "velmora"},
        {std::nullopt, dir / "home" / ".local" / "share" / "velmora"},
        {"", dir / "home" / ".local" / "share" / "velmora"},             // empty: unset
        {"relative/xdg", dir / "home" / ".local" / "share" / "velmora"}, // relative: ignored
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(get_data_dir("/usr/bin", {c.xdg_data_home, home}), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
        EXPECT_EQ(permissions_of(c.expected), 0700u);
    }
    // The parents that had to be made are private too; a second start finds the folder made.
    EXPECT_EQ(permissions_of(dir / "home" / ".local"), 0700u);
    EXPECT_EQ(get_data_dir("/usr/bin", {std::nullopt, home}), dir / "home" / ".local" / "share" / "velmora");
}

TEST(DataDir, AnUnusableDataFolderIsRefusedByName) {
    TempDir dir;
    velmora::test::write_file(dir / "file", "not a folder\n");
    const struct {
        DataFolderEnvironment environment;
        std::string message;
    } cases[] = {
        {{(dir / "file").string(), std::nullopt},
         "Nie mozna utworzyc folderu danych programu " + (dir / "file").string() + ": to nie jest folder."},
        {{(dir / "file" / "below").string(), std::nullopt},
         (dir / "file").string() + ": to nie jest folder."},
        {{std::nullopt, std::nullopt}, "zmienne HOME i XDG_DATA_HOME nie wskazuja folderu"},
        {{"", "relative/home"}, "zmienne HOME i XDG_DATA_HOME nie wskazuja folderu"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        try {
            get_data_dir("/usr/bin", c.environment);
            ADD_FAILURE() << "no refusal";
        } catch (const DataFolderError &refusal) {
            EXPECT_THAT(refusal.what(), HasSubstr(c.message));
        }
    }
    EXPECT_THAT(velmora::test::list_directory(dir.path()), ::testing::ElementsAre("file"));
}

// Root writes into any folder, so these two run only for an ordinary user; the package test
// runs the installed executables as one.
TEST(DataDir, AFolderThatCannotBeWrittenIsNotUsed) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root can write into any folder";
    }
    TempDir dir;
    const auto program = dir / "program";
    std::filesystem::create_directory(program);
    std::filesystem::permissions(program,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(get_data_dir(program, {(dir / "xdg").string(), std::nullopt}), dir / "xdg" / "velmora");

    const auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(get_data_dir("/usr/bin", {locked.string(), std::nullopt}), DataFolderError);
}

} // namespace
