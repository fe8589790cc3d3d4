// Saves on real Linux file systems through the functions the Linux program uses: symbolic and hard links,
// permissions, owner and extended attributes, folders that take no new file, files that cannot be renamed
// over, a full disk, and the flushes to the disk. In every case the old file is whole unless the save
// succeeded or wrote it in place, the message is the program's, and no file is left beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "FsyncProbe.h"
#include "RenameProbe.h"
#include "Restrictions.h"
#include "eventfile/EventFileWriter.h"
#include "eventfile/TempFolder.h"
#include "platform/posix/PosixFileSystem.h"

namespace tappadoo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOldFile = "1,2,3,4\r\n";
const std::string kThreeEvents = "0,3413,12136,12345678\r\n1,32767,32767,20500000\r\n2,0,0,31000000\r\n";

struct stat Status(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class PosixSave : public ::testing::Test {
protected:
    PosixSave() {
        table.AddEvent(CLICK_EVENT{12'345'678, EVENT_LEFT_CLICK, 3413, 12136});
        table.AddEvent(CLICK_EVENT{20'500'000, EVENT_RIGHT_CLICK, 32767, 32767});
        table.AddEvent(CLICK_EVENT{31'000'000, EVENT_END, 0, 0});
    }

    SaveResult Save(const fs::path& path) { return WriteEventFile(files, path.wstring(), table); }
    // A table whose file takes more than one page of the disk: 255 clicks and the end.
    void FillTable() {
        table.Clear();
        for (int i = 0; i < 255; ++i) {
            table.AddEvent(CLICK_EVENT{2'000'000'000 + i, EVENT_LEFT_CLICK, 65535 - i, 65535});
        }
        table.AddEvent(CLICK_EVENT{2'100'000'000, EVENT_END, 0, 0});
    }

    static std::wstring FileError(const fs::path& path) {
        return L"ファイル " + path.wstring() + L" への書き込み中にエラーが発生しました。";
    }

    posix::PosixFileSystem files;
    TempFolder folder;
    ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
    CEventTable table{scale};
};

struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name in the folder, what it points to
    std::string saveThrough;                                 // the name the user saves under
    bool realFileExists;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class SymbolicLinks : public PosixSave, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SymbolicLinks, SaveTheLinkedFileAndStay) {
    const LinkCase& c = GetParam();
    fs::create_directories(folder.Path("here"));
    fs::create_directories(folder.Path("there"));
    const fs::path real = folder.Path("there/real.me");
    if (c.realFileExists) {
        folder.Write("there/real.me", kOldFile);
        ::chmod(real.c_str(), 0640);
    }
    std::set<std::string> linkNames;
    for (const auto& [name, to] : c.links) {
        const std::string linked = to == "ABSOLUTE" ? real.string() : to;
        fs::create_symlink(linked, folder.Path("here") / name);
        linkNames.insert(name);
    }
    const SaveResult result = Save(folder.Path("here") / c.saveThrough);
    EXPECT_EQ(result.status, SaveStatus::Ok);
    EXPECT_EQ(result.message, L"");
    EXPECT_EQ(folder.Read("there/real.me"), kThreeEvents);
    if (c.realFileExists) {
        EXPECT_EQ(Status(real).st_mode & 07777, 0640u);
    }
    // The links are as they were, and nothing else is left in either folder.
    for (const auto& [name, to] : c.links) {
        const fs::path link = folder.Path("here") / name;
        ASSERT_TRUE(fs::is_symlink(link)) << name;
        EXPECT_EQ(fs::read_symlink(link), to == "ABSOLUTE" ? real : fs::path(to));
    }
    EXPECT_EQ(NamesIn(folder.Path("here")), linkNames);
    EXPECT_EQ(NamesIn(folder.Path("there")), std::set<std::string>{"real.me"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolicLinks,
    ::testing::Values(LinkCase{"absolute_link", {{"link.me", "ABSOLUTE"}}, "link.me", true},
                      LinkCase{"relative_link", {{"link.me", "../there/real.me"}}, "link.me", true},
                      LinkCase{"chain_of_links",
                               {{"first.me", "second.me"}, {"second.me", "../there/real.me"}},
                               "first.me",
                               true},
                      // Writing through a link to a missing file creates the file, as a write in place did.
                      LinkCase{
                          "link_to_a_missing_file", {{"link.me", "../there/real.me"}}, "link.me", false}),
    [](const ::testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.name); });

TEST_F(PosixSave, ALoopOfLinksCannotBeOpened) {
    fs::create_symlink("b.me", folder.Path("a.me"));
    fs::create_symlink("a.me", folder.Path("b.me"));
    const SaveResult result = Save(folder.Path("a.me"));
    EXPECT_EQ(result.status, SaveStatus::OpenFailed);
    EXPECT_EQ(result.message, L"ファイルオープンエラー");
    EXPECT_EQ(folder.Names(), (std::set<fs::path>{"a.me", "b.me"}));
}

TEST_F(PosixSave, AFileWithTwoNamesIsWrittenInPlaceAndKeepsBoth) {
    folder.Write("first.me", kOldFile);
    fs::create_hard_link(folder.Path("first.me"), folder.Path("second.me"));
    const ino_t inode = Status(folder.Path("first.me")).st_ino;
    const SaveResult result = Save(folder.Path("first.me"));
    EXPECT_EQ(result.status, SaveStatus::Ok);
    EXPECT_EQ(folder.Read("first.me"), kThreeEvents);
    EXPECT_EQ(folder.Read("second.me"), kThreeEvents);
    EXPECT_EQ(Status(folder.Path("first.me")).st_ino, inode);
    EXPECT_EQ(Status(folder.Path("second.me")).st_nlink, 2u);
    EXPECT_EQ(folder.Names(), (std::set<fs::path>{"first.me", "second.me"}));
}

class Permissions : public PosixSave, public ::testing::WithParamInterface<mode_t> {};

// The file is replaced (a new inode) and yet has the old file's permissions, not those of a new file.
TEST_P(Permissions, AreKept) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOldFile);
    ASSERT_EQ(::chmod(file.c_str(), GetParam()), 0);
    const ino_t inode = Status(file).st_ino;
    EXPECT_EQ(Save(file).status, SaveStatus::Ok);
    EXPECT_EQ(folder.Read("events.me"), kThreeEvents);
    EXPECT_EQ(Status(file).st_mode & 07777, GetParam());
    EXPECT_NE(Status(file).st_ino, inode) << "written in place rather than replaced";
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

INSTANTIATE_TEST_SUITE_P(Modes, Permissions, ::testing::Values(0600, 0640, 0604, 0660, 0755, 0666),
                         [](const ::testing::TestParamInfo<mode_t>& param) {
                             char octal[8];
                             std::snprintf(octal, sizeof(octal), "%04o", static_cast<unsigned>(param.param));
                             return std::string("mode_") + octal;
                         });

TEST_F(PosixSave, TheOwnerIsKept) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOldFile);
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const ino_t inode = Status(file).st_ino;
    EXPECT_EQ(Save(file).status, SaveStatus::Ok);
    EXPECT_EQ(folder.Read("events.me"), kThreeEvents);
    const struct stat after = Status(file);
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kNobody);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, inode);
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

TEST_F(PosixSave, ExtendedAttributesAreKept) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOldFile);
    const std::string note = "recorded at the front desk";
    if (::setxattr(file.c_str(), "user.tappadoo.note", note.data(), note.size(), 0) != 0) {
        GTEST_SKIP() << "this file system keeps no user attributes: " << std::strerror(errno);
    }
    const ino_t inode = Status(file).st_ino;
    EXPECT_EQ(Save(file).status, SaveStatus::Ok);
    char value[64] = {};
    const ssize_t size = ::getxattr(file.c_str(), "user.tappadoo.note", value, sizeof(value));
    EXPECT_EQ(std::string(value, size > 0 ? static_cast<std::size_t>(size) : 0), note);
    EXPECT_NE(Status(file).st_ino, inode);
    EXPECT_EQ(folder.Read("events.me"), kThreeEvents);
}

// How a folder is made to take no new name.
enum class Refusal { WritePermission, ImmutableFlag, ReadOnlyFileSystem };

struct FolderCase {
    const char* name;
    Refusal refusal;
    bool existingFileSaved;  // in place; otherwise the open error
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class FoldersTakingNoNewFile : public PosixSave, public ::testing::WithParamInterface<FolderCase> {
protected:
    void TearDown() override {
        m_immutable.reset();
        m_mount.reset();
        if (!m_madeReadOnly.empty()) {
            ::chmod(m_madeReadOnly.c_str(), 0755);
        }
    }

    // Puts events.me into `place` and makes the folder refuse new names; or says why it cannot.
    std::optional<std::string> Restrict(Refusal refusal, const fs::path& place) {
        switch (refusal) {
            case Refusal::WritePermission:
                if (!PermissionsApply()) {
                    return "permissions do not stop root";
                }
                WriteOld(place);
                ::chmod(place.c_str(), 0555);
                m_madeReadOnly = place;
                return std::nullopt;
            case Refusal::ImmutableFlag:
                WriteOld(place);
                m_immutable = std::make_unique<ImmutableFolder>(place);
                return m_immutable->Set() ? std::nullopt : std::optional(m_immutable->WhyNot());
            case Refusal::ReadOnlyFileSystem:
                return OnTmpfs(place, "size=64k", true);
        }
        return "unknown refusal";
    }

private:
    static void WriteOld(const fs::path& place) {
        std::ofstream(place / "events.me", std::ios::binary) << kOldFile;
    }

    std::optional<std::string> OnTmpfs(const fs::path& place, const std::string& options, bool readOnly) {
        m_mount = std::make_unique<TmpfsMount>(place, options);
        if (!m_mount->Mounted()) {
            return m_mount->WhyNot();
        }
        WriteOld(place);
        if (readOnly && !m_mount->MakeReadOnly()) {
            return m_mount->WhyNot();
        }
        return std::nullopt;
    }

    fs::path m_madeReadOnly;
    std::unique_ptr<ImmutableFolder> m_immutable;
    std::unique_ptr<TmpfsMount> m_mount;
};

TEST_P(FoldersTakingNoNewFile, SaveOldFilesInPlaceAndRefuseNewOnes) {
    const FolderCase& c = GetParam();
    const fs::path place = folder.Path("place");
    fs::create_directory(place);
    if (std::optional<std::string> whyNot = Restrict(c.refusal, place)) {
        GTEST_SKIP() << *whyNot;
    }
    const fs::path old = place / "events.me";
    const ino_t inode = Status(old).st_ino;

    const SaveResult result = Save(old);
    if (c.existingFileSaved) {
        EXPECT_EQ(result.status, SaveStatus::Ok);
        EXPECT_EQ(result.message, L"");
        EXPECT_EQ(Status(old).st_ino, inode);
    } else {
        EXPECT_EQ(result.status, SaveStatus::OpenFailed);
        EXPECT_EQ(result.message, L"ファイルオープンエラー");
    }
    std::ifstream in(old, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, c.existingFileSaved ? kThreeEvents : kOldFile);

    const SaveResult fresh = Save(place / "new.me");
    EXPECT_EQ(fresh.status, SaveStatus::OpenFailed);
    EXPECT_EQ(fresh.message, L"ファイルオープンエラー");
    EXPECT_EQ(NamesIn(place), std::set<std::string>{"events.me"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoldersTakingNoNewFile,
    ::testing::Values(FolderCase{"folder_without_write_permission", Refusal::WritePermission, true},
                      FolderCase{"immutable_folder", Refusal::ImmutableFlag, true},
                      FolderCase{"read_only_file_system", Refusal::ReadOnlyFileSystem, false}),
    [](const ::testing::TestParamInfo<FolderCase>& param) { return std::string(param.param.name); });

class FullDisk : public PosixSave {
protected:
    // A 16 KiB tmpfs of 64 inodes holding events.me (with a second name when `twoNames`), with its pages, its
    // inodes or both used up to the last.
    std::optional<std::string> Prepare(bool twoNames, bool fillPages = true, bool fillInodes = false,
                                       bool oldFile = true) {
        place = folder.Path("disk");
        fs::create_directory(place);
        mount = std::make_unique<TmpfsMount>(place, "size=16k,nr_inodes=64");
        if (!mount->Mounted()) {
            return mount->WhyNot();
        }
        if (oldFile) {
            std::ofstream(place / "events.me", std::ios::binary) << kOldFile;
        }
        if (twoNames) {
            fs::create_hard_link(place / "events.me", place / "other.me");
        }
        if (fillPages) {
            std::ofstream filler(place / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
            }
        }
        for (int i = 0; fillInodes; ++i) {
            const fs::path empty = place / ("empty-" + std::to_string(i));
            const int fd = ::open(empty.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) {
                break;
            }
            ::close(fd);
        }
        struct statvfs room {};
        if (::statvfs(place.c_str(), &room) != 0) {
            return std::string("statvfs: ") + std::strerror(errno);
        }
        if ((fillPages && room.f_bavail != 0) || (fillInodes && room.f_favail != 0)) {
            return "the tmpfs did not fill up";
        }
        return std::nullopt;
    }

    std::string OldContent() const {
        std::ifstream in(place / "events.me", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path place;
    std::unique_ptr<TmpfsMount> mount;
};

struct FullDiskCase {
    const char* name;
    bool fillPages;
    bool fillInodes;
    bool oldFile;
    SaveStatus status;
    std::wstring message;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

class FullDisks : public FullDisk, public ::testing::WithParamInterface<FullDiskCase> {};

// Whether the new file finds no page or no inode, the old file is not emptied to make room for it.
TEST_P(FullDisks, KeepTheOldFileByteForByte) {
    const FullDiskCase& c = GetParam();
    if (std::optional<std::string> whyNot = Prepare(false, c.fillPages, c.fillInodes, c.oldFile)) {
        GTEST_SKIP() << *whyNot;
    }
    FillTable();
    const std::set<std::string> before = NamesIn(place);
    const SaveResult result = Save(place / "events.me");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.message, c.message);
    if (c.oldFile) {
        EXPECT_EQ(OldContent(), kOldFile);
    }
    EXPECT_EQ(NamesIn(place), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisks,
                         ::testing::Values(FullDiskCase{"no_free_page", true, false, true,
                                                        SaveStatus::WriteFailed, L"書き込み処理異常"},
                                           FullDiskCase{"no_free_inode", false, true, true,
                                                        SaveStatus::WriteFailed, L"書き込み処理異常"},
                                           FullDiskCase{"no_free_page_nor_inode", true, true, true,
                                                        SaveStatus::WriteFailed, L"書き込み処理異常"},
                                           FullDiskCase{"new_file_without_a_free_inode", false, true, false,
                                                        SaveStatus::OpenFailed, L"ファイルオープンエラー"}),
                         [](const ::testing::TestParamInfo<FullDiskCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(FullDisk, LeavesAFileWrittenInPlaceShortAndSaysSo) {
    if (std::optional<std::string> whyNot = Prepare(true)) {
        GTEST_SKIP() << *whyNot;
    }
    FillTable();
    const std::string whole = EventFileContent(table);
    ASSERT_GT(whole.size(), 4096u);
    const SaveResult result = Save(place / "events.me");
    // Emptying the file gave back its page: the first page of the new content fits, the rest does not.
    EXPECT_EQ(result.status, SaveStatus::WriteFailed);
    EXPECT_EQ(result.message, L"書き込み処理異常");
    std::ifstream in(place / "other.me", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_LT(written.size(), whole.size());
    EXPECT_EQ(written, whole.substr(0, written.size()));
    EXPECT_EQ(NamesIn(place), (std::set<std::string>{"events.me", "other.me", "filler"}));
}

TEST_F(PosixSave, AFileBoundOverItsNameIsWrittenInPlace) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOldFile);
    folder.Write("handed-in.me", kOldFile);
    auto bound = std::make_unique<BoundFile>(folder.Path("handed-in.me"), file);
    if (!bound->Bound()) {
        GTEST_SKIP() << bound->WhyNot();
    }
    const ino_t inode = Status(file).st_ino;
    const SaveResult result = Save(file);
    EXPECT_EQ(result.status, SaveStatus::Ok);
    EXPECT_EQ(result.message, L"");
    EXPECT_EQ(folder.Read("events.me"), kThreeEvents);
    EXPECT_EQ(Status(file).st_ino, inode);
    EXPECT_EQ(folder.Names(), (std::set<fs::path>{"events.me", "handed-in.me"}));
    // The bytes went into the file handed in; the name it covered still holds its own.
    bound.reset();
    EXPECT_EQ(folder.Read("handed-in.me"), kThreeEvents);
    EXPECT_EQ(folder.Read("events.me"), kOldFile);
}

struct RenameCase {
    const char* name;
    int error;
    bool writtenInPlace;  // otherwise the save fails and the old file stays
};

void PrintTo(const RenameCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedReplacements : public PosixSave, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RefusedReplacements, AreWrittenInPlaceOrFailWithTheOldFileWhole) {
    const RenameCase& c = GetParam();
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOldFile);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const ino_t inode = Status(file).st_ino;
    SaveResult result;
    {
        const RenameProbe refusing(c.error);
        result = Save(file);
        EXPECT_EQ(refusing.Calls(), 1);
    }
    if (c.writtenInPlace) {
        EXPECT_EQ(result.status, SaveStatus::Ok);
        EXPECT_EQ(result.message, L"");
        EXPECT_EQ(folder.Read("events.me"), kThreeEvents);
        EXPECT_EQ(Status(file).st_ino, inode);
    } else {
        EXPECT_EQ(result.status, SaveStatus::CloseFailed);
        EXPECT_EQ(result.message, FileError(file));
        EXPECT_EQ(folder.Read("events.me"), kOldFile);
    }
    EXPECT_EQ(Status(file).st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedReplacements,
                         ::testing::Values(RenameCase{"mount_point_EBUSY", EBUSY, true},
                                           RenameCase{"not_permitted_EPERM", EPERM, true},
                                           RenameCase{"no_such_call_ENOSYS", ENOSYS, true},
                                           RenameCase{"not_supported_EOPNOTSUPP", EOPNOTSUPP, true},
                                           RenameCase{"other_device_EXDEV", EXDEV, true},
                                           RenameCase{"io_error_EIO", EIO, false},
                                           RenameCase{"no_room_for_the_name_ENOSPC", ENOSPC, false}),
                         [](const ::testing::TestParamInfo<RenameCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(NewFileErrors, OnlyAFolderClosedToTheUserLeadsToAWriteInPlace) {
    const std::vector<std::pair<int, NewFileResult>> cases = {
        {EEXIST, NewFileResult::NameTaken}, {EACCES, NewFileResult::Refused}, {EPERM, NewFileResult::Refused},
        {EROFS, NewFileResult::Refused},    {ENOSPC, NewFileResult::Failed},  {EDQUOT, NewFileResult::Failed},
        {EIO, NewFileResult::Failed},       {EMFILE, NewFileResult::Failed},  {ENOMEM, NewFileResult::Failed},
    };
    for (const auto& [error, expected] : cases) {
        EXPECT_EQ(posix::NewFileResultOf(error), expected) << std::strerror(error);
    }
}

TEST_F(PosixSave, AReplacementIsCreatedForItsOwnerAloneAndANewFileAsAnyOther) {
    struct Case {
        const char* name;
        NewFileAccess access;
        mode_t umask;
        mode_t mode;
    };
    const std::vector<Case> cases = {
        {"replacement.tmp", NewFileAccess::OwnerOnly, 0, 0600},
        {"replacement-masked.tmp", NewFileAccess::OwnerOnly, 022, 0600},
        {"new.tmp", NewFileAccess::AsAnyNewFile, 0, 0666},
        {"new-masked.tmp", NewFileAccess::AsAnyNewFile, 027, 0640},
    };
    const mode_t previous = ::umask(0);
    for (const Case& c : cases) {
        ::umask(c.umask);
        NewFile created = files.CreateNewFile(folder.Path(c.name), c.access);
        ASSERT_EQ(created.result, NewFileResult::Created) << c.name;
        created.file->Close();
        EXPECT_EQ(Status(folder.Path(c.name)).st_mode & 07777, c.mode) << c.name;
    }
    ::umask(previous);
}

// What the file and its name held at each fsync.
struct Flush {
    bool folder;
    std::string targetContent;
};

class DiskFlushes : public PosixSave {
protected:
    // Records every flush; fails those of files when `failFiles`, those of folders when `failFolders`.
    std::unique_ptr<FsyncProbe> Watch(const fs::path& target, bool failFiles, bool failFolders = false) {
        return std::make_unique<FsyncProbe>([this, target, failFiles, failFolders](int fd) {
            struct stat status {};
            ::fstat(fd, &status);
            std::ifstream in(target, std::ios::binary);
            flushes.push_back({S_ISDIR(status.st_mode), std::string(std::istreambuf_iterator<char>(in),
                                                                    std::istreambuf_iterator<char>())});
            return S_ISDIR(status.st_mode) ? !failFolders : !failFiles;
        });
    }
    std::vector<Flush> flushes;
};

TEST_F(DiskFlushes, TheNewFileIsOnTheDiskBeforeItTakesTheNameAndTheFolderAfter) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOldFile);
    {
        const auto probe = Watch(file, false);
        EXPECT_EQ(Save(file).status, SaveStatus::Ok);
    }
    ASSERT_EQ(flushes.size(), 2u);
    EXPECT_FALSE(flushes[0].folder);
    EXPECT_EQ(flushes[0].targetContent, kOldFile);
    EXPECT_TRUE(flushes[1].folder);
    EXPECT_EQ(flushes[1].targetContent, kThreeEvents);
}

TEST_F(DiskFlushes, AFailedFlushKeepsTheOldFileAndNamesIt) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOldFile);
    SaveResult result;
    {
        const auto probe = Watch(file, true);
        result = Save(file);
    }
    EXPECT_EQ(result.status, SaveStatus::CloseFailed);
    EXPECT_EQ(result.message, FileError(file));
    EXPECT_EQ(folder.Read("events.me"), kOldFile);
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

// Once the new file has the name, the save is done: a folder flush that fails leaves only unknown whether
// the name outlasts a crash.
TEST_F(DiskFlushes, AFolderThatCannotBeFlushedLeavesTheSaveDone) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOldFile);
    SaveResult result;
    {
        const auto probe = Watch(file, false, true);
        result = Save(file);
    }
    ASSERT_EQ(flushes.size(), 2u);
    EXPECT_TRUE(flushes[1].folder);
    EXPECT_EQ(result.status, SaveStatus::Ok);
    EXPECT_EQ(result.message, L"");
    EXPECT_EQ(folder.Read("events.me"), kThreeEvents);
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

TEST_F(DiskFlushes, AFileWrittenInPlaceIsFlushedToo) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOldFile);
    fs::create_hard_link(file, folder.Path("other.me"));
    SaveResult result;
    {
        const auto probe = Watch(file, true);
        result = Save(file);
    }
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_EQ(flushes[0].targetContent, kThreeEvents);
    EXPECT_EQ(result.status, SaveStatus::CloseFailed);
    EXPECT_EQ(result.message, FileError(file));
}

}  // namespace
}  // namespace tappadoo::testing
