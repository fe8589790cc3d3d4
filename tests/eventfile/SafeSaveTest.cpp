// The save's choices between replacing the file and writing it in place, their order and their results, on
// files in memory where any step can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "eventfile/SafeSave.h"
#include "fakes/FakeFileSystem.h"

namespace tappadoo {
namespace {

namespace fs = std::filesystem;
using fakes::FakeFile;
using fakes::FakeFileSystem;
using Steps = std::vector<std::string>;

const fs::path kFolder = fs::path("/home/user/recordings");
const fs::path kTarget = kFolder / "events.me";
const std::string kOld = "1,2,3,4\r\n";
const std::string kNew = "0,3413,12136,12345678\r\n2,0,0,31000000\r\n";

const Steps kReplaceSteps = {"inspect", "create", "attributes", "write",
                             "flush",   "close",  "replace",    "flush folder"};
const Steps kInPlaceSteps = {"inspect", "open truncated", "write", "flush", "close"};

class SafeSave : public ::testing::Test {
protected:
    void OldFile(FakeFile file = {}) {
        file.content = kOld;
        files.files[kTarget] = file;
    }
    SaveStatus Save(const fs::path& path = kTarget) { return SaveFileContent(files, path, kNew); }
    std::set<fs::path> Names() const {
        std::set<fs::path> names;
        for (const auto& [path, file] : files.files) {
            names.insert(path);
        }
        return names;
    }

    FakeFileSystem files;
};

TEST_F(SafeSave, ReplacesAFileOnlyOnceTheNewOneIsCompleteOnTheDisk) {
    OldFile();
    EXPECT_EQ(Save(), SaveStatus::Ok);
    // Flushed and closed before it takes the old file's place; the folder is flushed after.
    EXPECT_EQ(files.Steps(), kReplaceSteps);
    EXPECT_EQ(files.files[kTarget].content, kNew);
    EXPECT_EQ(files.files[kTarget].attributes, "own");
    EXPECT_EQ(Names(), std::set<fs::path>{kTarget});
    const fs::path temporary = files.PathsOf("create").at(0);
    EXPECT_EQ(temporary.parent_path(), kFolder);
    EXPECT_EQ(files.PathsOf("attributes"), std::vector<fs::path>{temporary});
    EXPECT_EQ(files.PathsOf("replace"), std::vector<fs::path>{temporary});
    EXPECT_EQ(files.PathsOf("flush folder"), std::vector<fs::path>{kFolder});
}

TEST_F(SafeSave, OnlyItsOwnerCanOpenAReplacementBeforeItHasTheOldFilesAttributes) {
    OldFile();
    EXPECT_EQ(Save(), SaveStatus::Ok);
    EXPECT_EQ(files.accesses, std::vector<NewFileAccess>{NewFileAccess::OwnerOnly});
    EXPECT_EQ(files.files[kTarget].attributes, "own");
}

TEST_F(SafeSave, ANewFileIsCompleteBeforeItGetsItsName) {
    EXPECT_EQ(Save(), SaveStatus::Ok);
    EXPECT_EQ(files.Steps(),
              (Steps{"inspect", "create", "write", "flush", "close", "replace", "flush folder"}));
    EXPECT_EQ(files.files[kTarget].content, kNew);
    EXPECT_EQ(files.files[kTarget].attributes, "new");
    // Nothing to take attributes from: made as any new file in the folder is, for good.
    EXPECT_EQ(files.accesses, std::vector<NewFileAccess>{NewFileAccess::AsAnyNewFile});
    EXPECT_EQ(Names(), std::set<fs::path>{kTarget});
}

TEST_F(SafeSave, ThroughASymbolicLinkTheLinkedFileIsReplaced) {
    const fs::path elsewhere = fs::path("/data/shared/real.me");
    files.files[elsewhere] = FakeFile{.content = kOld};
    files.files[kTarget] = FakeFile{.linkTo = elsewhere};
    EXPECT_EQ(Save(), SaveStatus::Ok);
    EXPECT_EQ(files.files[elsewhere].content, kNew);
    EXPECT_EQ(files.files[kTarget].linkTo, elsewhere);
    // The new file is made beside the linked file, so that it can take its place in one step.
    EXPECT_EQ(files.PathsOf("create").at(0).parent_path(), elsewhere.parent_path());
    EXPECT_EQ(files.PathsOf("flush folder"), std::vector<fs::path>{elsewhere.parent_path()});
    EXPECT_EQ(Names(), (std::set<fs::path>{kTarget, elsewhere}));
}

struct InPlaceCase {
    const char* name;
    FakeFile old = {};
    bool folderTakesNewFiles = true;
    int namesTaken = 0;
    std::set<std::string> failing = {};
    Steps steps = kInPlaceSteps;
};

void PrintTo(const InPlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class WrittenInPlace : public SafeSave, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(WrittenInPlace, KeepsTheFileItselfAsTheProgramAlwaysDid) {
    const InPlaceCase& c = GetParam();
    OldFile(c.old);
    files.folderTakesNewFiles = c.folderTakesNewFiles;
    files.namesTaken = c.namesTaken;
    files.failing = c.failing;
    EXPECT_EQ(Save(), SaveStatus::Ok);
    const Steps steps = files.Steps();
    // Whatever was tried first, the file itself is opened, emptied, written, flushed and closed at the end.
    ASSERT_GE(steps.size(), c.steps.size());
    EXPECT_EQ(Steps(steps.end() - 4, steps.end()), Steps(c.steps.end() - 4, c.steps.end()));
    if (c.namesTaken == 0) {
        EXPECT_EQ(steps, c.steps);
    }
    EXPECT_EQ(files.PathsOf("open truncated"), std::vector<fs::path>{kTarget});
    EXPECT_EQ(files.files[kTarget].content, kNew);
    EXPECT_EQ(files.files[kTarget].attributes, "own");
    EXPECT_EQ(Names(), std::set<fs::path>{kTarget});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenInPlace,
    ::testing::Values(
        InPlaceCase{.name = "hard_links", .old = {.hardLinks = 2}},
        InPlaceCase{.name = "no_plain_file", .old = {.regular = false}},
        InPlaceCase{.name = "folder_takes_no_new_file",
                    .folderTakesNewFiles = false,
                    .steps = {"inspect", "create", "open truncated", "write", "flush", "close"}},
        InPlaceCase{.name = "owner_or_permissions_cannot_be_kept",
                    .failing = {"attributes"},
                    .steps = {"inspect", "create", "attributes", "close", "remove", "open truncated", "write",
                              "flush", "close"}},
        // A file mounted over its name, or a file system that renames over no file.
        InPlaceCase{.name = "replacement_refused",
                    .failing = {"replace refused"},
                    .steps = {"inspect", "create", "attributes", "write", "flush", "close", "replace",
                              "remove", "open truncated", "write", "flush", "close"}},
        InPlaceCase{.name = "every_name_taken", .namesTaken = 1000}),
    [](const ::testing::TestParamInfo<InPlaceCase>& param) { return std::string(param.param.name); });

TEST_F(SafeSave, TheAttributesAreTakenBeforeAnyByteIsWritten) {
    OldFile();
    files.failing = {"attributes"};
    EXPECT_EQ(Save(), SaveStatus::Ok);
    // The new file that could not get the old one's permissions was removed without a byte in it.
    const fs::path temporary = files.PathsOf("create").at(0);
    EXPECT_EQ(files.PathsOf("remove"), std::vector<fs::path>{temporary});
    EXPECT_EQ(files.PathsOf("write"), std::vector<fs::path>{kTarget});
}

struct FailureCase {
    const char* name;
    FakeFile old = {};  // its content is kOld
    bool oldFileExists = true;
    bool folderTakesNewFiles = true;
    bool diskFull = false;
    std::set<std::string> failing = {};
    SaveStatus status = SaveStatus::Ok;
    std::string contentAfter = {};  // of the target; empty with no file there
    Steps steps = {};
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveFailures : public SafeSave, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailures, LeaveTheOldFileUnlessItWasWrittenInPlace) {
    const FailureCase& c = GetParam();
    if (c.oldFileExists) {
        OldFile(c.old);
    }
    files.folderTakesNewFiles = c.folderTakesNewFiles;
    files.diskFull = c.diskFull;
    files.failing = c.failing;
    files.writeBudget = 5;
    EXPECT_EQ(Save(), c.status);
    EXPECT_EQ(files.Steps(), c.steps);
    if (c.contentAfter.empty()) {
        EXPECT_EQ(Names(), std::set<fs::path>{});
    } else {
        EXPECT_EQ(Names(), std::set<fs::path>{kTarget});
        EXPECT_EQ(files.files[kTarget].content, c.contentAfter);
    }
}

const FakeFile kHardLinked{.hardLinks = 2};

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailures,
    ::testing::Values(
        FailureCase{.name = "not_openable",
                    .old = {.writable = false},
                    .status = SaveStatus::OpenFailed,
                    .contentAfter = kOld,
                    .steps = {"inspect"}},
        FailureCase{.name = "write",
                    .failing = {"write"},
                    .status = SaveStatus::WriteFailed,
                    .contentAfter = kOld,
                    .steps = {"inspect", "create", "attributes", "write", "close", "remove"}},
        FailureCase{.name = "flush_to_disk",
                    .failing = {"flush"},
                    .status = SaveStatus::CloseFailed,
                    .contentAfter = kOld,
                    .steps = {"inspect", "create", "attributes", "write", "flush", "close", "remove"}},
        FailureCase{.name = "close",
                    .failing = {"close"},
                    .status = SaveStatus::CloseFailed,
                    .contentAfter = kOld,
                    .steps = {"inspect", "create", "attributes", "write", "flush", "close", "remove"}},
        FailureCase{.name = "replace",
                    .failing = {"replace"},
                    .status = SaveStatus::CloseFailed,
                    .contentAfter = kOld,
                    .steps = {"inspect", "create", "attributes", "write", "flush", "close", "replace",
                              "inspect", "remove"}},
        // The new content is in place under its name: saved, whether or not its name outlasts a crash.
        FailureCase{.name = "flush_folder",
                    .failing = {"flush folder"},
                    .status = SaveStatus::Ok,
                    .contentAfter = kNew,
                    .steps = kReplaceSteps},
        // No room for a new file: the old one is not emptied to make room.
        FailureCase{.name = "disk_full",
                    .diskFull = true,
                    .status = SaveStatus::WriteFailed,
                    .contentAfter = kOld,
                    .steps = {"inspect", "create"}},
        FailureCase{.name = "disk_full_for_a_new_file",
                    .oldFileExists = false,
                    .diskFull = true,
                    .status = SaveStatus::OpenFailed,
                    .contentAfter = "",
                    .steps = {"inspect", "create"}},
        FailureCase{.name = "no_folder_for_a_new_file",
                    .oldFileExists = false,
                    .folderTakesNewFiles = false,
                    .status = SaveStatus::OpenFailed,
                    .contentAfter = "",
                    .steps = {"inspect", "create", "open truncated"}},
        FailureCase{.name = "in_place_open",
                    .old = kHardLinked,
                    .failing = {"open truncated"},
                    .status = SaveStatus::OpenFailed,
                    .contentAfter = kOld,
                    .steps = {"inspect", "open truncated"}},
        // Only a failing write leaves a file written in place short.
        FailureCase{.name = "in_place_write",
                    .old = kHardLinked,
                    .failing = {"write"},
                    .status = SaveStatus::WriteFailed,
                    .contentAfter = kNew.substr(0, 5),
                    .steps = {"inspect", "open truncated", "write", "close"}},
        FailureCase{.name = "in_place_flush",
                    .old = kHardLinked,
                    .failing = {"flush"},
                    .status = SaveStatus::CloseFailed,
                    .contentAfter = kNew,
                    .steps = kInPlaceSteps},
        FailureCase{.name = "in_place_close",
                    .old = kHardLinked,
                    .failing = {"close"},
                    .status = SaveStatus::CloseFailed,
                    .contentAfter = kNew,
                    .steps = kInPlaceSteps}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(SafeSave, AReplacementThatLostTheOldFileKeepsTheNewOne) {
    OldFile();
    files.failing = {"replace halfway"};
    EXPECT_EQ(Save(), SaveStatus::CloseFailed);
    const fs::path temporary = files.PathsOf("create").at(0);
    EXPECT_TRUE(files.PathsOf("remove").empty());
    EXPECT_EQ(Names(), std::set<fs::path>{temporary});
    EXPECT_EQ(files.files[temporary].content, kNew);
}

TEST_F(SafeSave, ATakenNameIsFollowedByAnotherOfTheSameLength) {
    OldFile();
    files.namesTaken = 3;
    EXPECT_EQ(Save(), SaveStatus::Ok);
    const std::vector<fs::path> tried = files.PathsOf("create");
    ASSERT_EQ(tried.size(), 4u);
    EXPECT_EQ(std::set<fs::path>(tried.begin(), tried.end()).size(), 4u);
    for (const fs::path& path : tried) {
        EXPECT_EQ(path.parent_path(), kFolder);
        EXPECT_EQ(path.filename().string().size(), kTemporaryNameLength);
    }
    EXPECT_EQ(files.files[kTarget].content, kNew);
    EXPECT_EQ(Names(), std::set<fs::path>{kTarget});
}

TEST(TemporaryPath, IsShortAndOfOneLengthWhateverTheFileIsCalled) {
    EXPECT_EQ(TemporaryPathBeside(kTarget, 0), kFolder / ".tappadoo-00000000.tmp");
    EXPECT_EQ(TemporaryPathBeside(kTarget, 0xFFFFFFFFu), kFolder / ".tappadoo-ffffffff.tmp");
    EXPECT_EQ(TemporaryPathBeside(kFolder / std::string(255, 'x'), 0x1a2bu),
              kFolder / ".tappadoo-00001a2b.tmp");
    EXPECT_EQ(TemporaryPathBeside("a.me", 0x1a2bu), fs::path(".tappadoo-00001a2b.tmp"));
    EXPECT_EQ(std::string(".tappadoo-00000000.tmp").size(), kTemporaryNameLength);
}

}  // namespace
}  // namespace tappadoo
