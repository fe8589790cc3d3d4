// Saves through the Windows file functions: a replaced file keeps the attributes its user gave it, a file
// with two names is written in place, and files that cannot be opened for writing are left alone.
#include "platform/win32/Win32Api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "eventfile/SafeSave.h"
#include "eventfile/TempFolder.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Handles.h"

namespace tappadoo::win32 {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "1,2,3,4\r\n";
const std::string kNew = "0,3413,12136,12345678\r\n2,0,0,31000000\r\n";
constexpr DWORD kUserAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The file's identity on its volume: a replaced file has a new one.
std::uint64_t FileIndex(const fs::path& path) {
    const UniqueKernelHandle file =
        OwnFileHandle(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(file && ::GetFileInformationByHandle(file.Get(), &info)) << path;
    return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

class Win32Save : public ::testing::Test {
protected:
    void TearDown() override {
        // Plain files again, so that the folder can be removed.
        for (const auto& entry : fs::directory_iterator(folder.Root())) {
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
    SaveStatus Save(const fs::path& path) { return SaveFileContent(files, path, kNew); }

    Win32FileSystem files;
    TempFolder folder;
};

struct AttributeCase {
    const char* name;
    DWORD attributes;
};

class KeptAttributes : public Win32Save, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(KeptAttributes, SurviveTheReplacement) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOld);
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), GetParam().attributes));
    const DWORD before = ::GetFileAttributesW(file.c_str()) & kUserAttributes;
    if (before != (GetParam().attributes & kUserAttributes)) {
        GTEST_SKIP() << "this file system does not keep the attributes " << GetParam().name;
    }
    const std::uint64_t index = FileIndex(file);

    EXPECT_EQ(Save(file), SaveStatus::Ok);
    EXPECT_EQ(folder.Read("events.me"), kNew);
    EXPECT_EQ(::GetFileAttributesW(file.c_str()) & kUserAttributes, before);
    EXPECT_NE(FileIndex(file), index) << "written in place rather than replaced";
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptAttributes,
    ::testing::Values(AttributeCase{"plain", FILE_ATTRIBUTE_NORMAL},
                      AttributeCase{"hidden", FILE_ATTRIBUTE_HIDDEN},
                      AttributeCase{"system", FILE_ATTRIBUTE_SYSTEM},
                      AttributeCase{"hidden_and_system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
                      AttributeCase{"not_indexed",
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE}),
    [](const ::testing::TestParamInfo<AttributeCase>& param) { return std::string(param.param.name); });

TEST_F(Win32Save, AFileWithTwoNamesIsWrittenInPlace) {
    const fs::path file = folder.Path("first.me");
    folder.Write("first.me", kOld);
    ASSERT_TRUE(::CreateHardLinkW(folder.Path("second.me").c_str(), file.c_str(), nullptr));
    const std::uint64_t index = FileIndex(file);
    EXPECT_EQ(Save(file), SaveStatus::Ok);
    EXPECT_EQ(folder.Read("first.me"), kNew);
    EXPECT_EQ(folder.Read("second.me"), kNew);
    EXPECT_EQ(FileIndex(file), index);
    EXPECT_EQ(folder.Names(), (std::set<fs::path>{"first.me", "second.me"}));
}

TEST_F(Win32Save, AReadOnlyFileIsLeftAlone) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOld);
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Save(file), SaveStatus::OpenFailed);
    EXPECT_EQ(folder.Read("events.me"), kOld);
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

TEST_F(Win32Save, AFileAnotherProgramHoldsIsLeftAlone) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOld);
    {
        // Held for reading and shared with no one, as an editor may hold it.
        const UniqueKernelHandle held =
            OwnFileHandle(::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        EXPECT_EQ(Save(file), SaveStatus::OpenFailed);
    }
    EXPECT_EQ(folder.Read("events.me"), kOld);
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

}  // namespace
}  // namespace tappadoo::win32
