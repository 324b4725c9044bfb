/*
 * Tests a store that keeps one folder for each file kind in a file, which a new store opened on
 * the same file reads back. A folder is offered only while it still exists on disk. Paths the file
 * cannot hold and unusable kinds are refused without creating the file, and a malformed file gives
 * no folders. Kinds come from file_kind_of, which lower-cases an extension or pattern and gives an
 * empty kind where there is none.
 */
#include "recent_folders.h"

#include "file_io.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(RecentFolders, EachKindComesBackAfterARestartWhileItsFolderExists) {
    test::TempDir dir;
    const auto file = dir / kRecentFoldersFileName;
    std::filesystem::create_directories(dir / "pdf out");
    std::filesystem::create_directories(dir / "dat in");
    {
        RecentFolders folders(file);
        EXPECT_FALSE(folders.folder_for("pdf"));
        folders.remember("pdf", dir / "pdf out");
        folders.remember("dat", dir / "dat in");
    }
    // A second store on the same file shows that the folders were written to it and not only held
    // in memory.
    RecentFolders again(file);
    EXPECT_EQ(again.folder_for("pdf"), dir / "pdf out");
    EXPECT_EQ(again.folder_for("dat"), dir / "dat in");
    EXPECT_FALSE(again.folder_for("dxf"));

    // The folder is removed after the file has been read, so existence is checked when folder_for
    // is asked, not on load.
    std::filesystem::remove(dir / "dat in");
    EXPECT_FALSE(again.folder_for("dat")) << "a folder that is gone is not offered";
}

TEST(RecentFolders, WhatTheFileCannotHoldIsNotRememberedAndABrokenFileRemembersNothing) {
    test::TempDir dir;
    const auto file = dir / kRecentFoldersFileName;
    RecentFolders folders(file);
    folders.remember("pdf", dir / "line\nbreak");
    folders.remember("pdf", dir / "trailing ");
    folders.remember("*.*", dir.path());
    // The line break, the trailing space and the kind *.* were each refused, so nothing was ever
    // written.
    EXPECT_FALSE(std::filesystem::exists(file));

    test::write_file(file, "pdf = /tmp\n"); // a key before any section
    EXPECT_FALSE(RecentFolders(file).folder_for("pdf"));
    // The length is passed explicitly so that all three NUL bytes reach the file; a C string would
    // end at the first one.
    test::write_file(file, std::string("\0\0\0", 3));
    EXPECT_FALSE(RecentFolders(file).folder_for("pdf"));
}

TEST(RecentFolders, TheKindOfAFileComesFromItsExtensionOrPattern) {
    const std::pair<const char *, const char *> cases[] = {
        {".pdf", "pdf"}, {"*.DXF", "dxf"}, {"*.dat", "dat"}, {"*.*", ""}, {"", ""}, {".tar.gz", "gz"},
    };
    for (const auto &[given, kind] : cases) {
        EXPECT_EQ(file_kind_of(given), kind) << given;
    }
}
