// The text of file names that are bytes: every byte sequence has one and comes back from it unchanged, valid
// UTF-8 reads as its characters, and a name that is not UTF-8 loads and saves under its exact bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "eventfile/EventFileReader.h"
#include "eventfile/EventFileWriter.h"
#include "eventfile/FileSystemPath.h"
#include "eventfile/NativeFileSystem.h"
#include "eventfile/TempFolder.h"
#include "fakes/FakeListView.h"

namespace tappadoo {
namespace {

// Wide text of code points, as wchar_t holds them here (UTF-16 or UTF-32).
std::wstring Text(const std::vector<std::uint32_t>& codes) {
    std::wstring text;
    for (std::uint32_t code : codes) {
        if (sizeof(wchar_t) == 2 && code >= 0x10000) {
            text += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            text += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += static_cast<wchar_t>(code);
        }
    }
    return text;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += {digits[b >> 4], digits[b & 15], ' '};
    }
    return hex;
}

TEST(FileNameText, DecodesUtf8AndEscapesEveryOtherByte) {
    const struct {
        const char* what;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"ASCII", "rec 1.me", L"rec 1.me"},
        {"empty", "", L""},
        {"Japanese", "\xE8\xA8\x98\xE9\x8C\xB2.me", Text({0x8A18, 0x9332, '.', 'm', 'e'})},
        {"four bytes", "\xF0\x9F\x96\xB1", Text({0x1F5B1})},
        {"the highest code point", "\xF4\x8F\xBF\xBF", Text({0x10FFFF})},
        {"lone Latin-1 e acute", "caf\xE9.me", Text({'c', 'a', 'f', 0xDCE9, '.', 'm', 'e'})},
        {"a continuation byte alone", "\x80", Text({0xDC80})},
        {"0xFF", "a\xFF", Text({'a', 0xDCFF})},
        {"three-byte sequence cut after two", "\xE8\xA8.me", Text({0xDCE8, 0xDCA8, '.', 'm', 'e'})},
        {"four-byte sequence cut at the end", "\xF0\x9F\x96", Text({0xDCF0, 0xDC9F, 0xDC96})},
        {"a lead byte before a valid character", "\xE8\xE9\x8C\xB2", Text({0xDCE8, 0x9332})},
        {"overlong slash in two bytes", "\xC0\xAF", Text({0xDCC0, 0xDCAF})},
        {"overlong NUL", "\xC1\x80", Text({0xDCC1, 0xDC80})},
        {"overlong in three bytes", "\xE0\x80\xAF", Text({0xDCE0, 0xDC80, 0xDCAF})},
        {"overlong in four bytes", "\xF0\x8F\xBF\xBF", Text({0xDCF0, 0xDC8F, 0xDCBF, 0xDCBF})},
        {"an encoded surrogate", "\xED\xA0\x80", Text({0xDCED, 0xDCA0, 0xDC80})},
        {"an encoded escape", "\xED\xB3\xA9", Text({0xDCED, 0xDCB3, 0xDCA9})},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", Text({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", Text({0xDCF8, 0xDC88, 0xDC80, 0xDC80, 0xDC80})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FileNameText(c.bytes), c.text);
        EXPECT_EQ(FileNameBytes(c.text), c.bytes);
    }
}

// Every sequence of up to two bytes, and every one of four made of the bytes where UTF-8's rules change.
TEST(FileNameText, EveryByteSequenceComesBackUnchanged) {
    std::vector<std::string> sequences;
    for (int a = 0; a < 256; ++a) {
        sequences.push_back({static_cast<char>(a)});
        for (int b = 0; b < 256; ++b) {
            sequences.push_back({static_cast<char>(a), static_cast<char>(b)});
        }
    }
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                   0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (unsigned char a : edges) {
        for (unsigned char b : edges) {
            for (unsigned char c : edges) {
                for (unsigned char d : edges) {
                    sequences.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                                         static_cast<char>(d)});
                }
            }
        }
    }
    int wrong = 0;
    for (const std::string& bytes : sequences) {
        const std::optional<std::string> back = FileNameBytes(FileNameText(bytes));
        if (back != bytes && ++wrong <= 5) {
            ADD_FAILURE() << Hex(bytes) << "came back as " << (back ? Hex(*back) : "nothing");
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(FileNameText, TextThatNoBytesGiveHasNoPath) {
    std::vector<std::wstring> texts = {Text({0xD800}), Text({'a', 0xDC7F}), Text({0xDD00, 'b'}),
                                       Text({0xDBFF})};
    if (sizeof(wchar_t) == 4) {
        texts.push_back(Text({0x110000}));
    }
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(static_cast<std::uint32_t>(text[0]));
        EXPECT_EQ(FileNameBytes(text), std::nullopt);
        if constexpr (!std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
            EXPECT_EQ(ToFileSystemPath(text), std::nullopt);
        }
    }
}

// Where names are bytes, a recording under a name that is not UTF-8 loads and saves under exactly that name.
#ifndef _WIN32
TEST(FileNameText, NamesThatAreNotUtf8LoadAndSaveUnderTheirBytes) {
    TempFolder folder;
    const std::string recording = "0,3413,12136,12345678\r\n2,0,0,31000000\r\n";
    const std::string root = folder.Root().native() + "/";
    for (const std::string name : {"caf\xE9.me", "\xE8\xA8.me", "\xC0\xAF\xFF"}) {
        SCOPED_TRACE(Hex(name));
        const std::filesystem::path source(name);
        folder.Write(source, recording);
        const std::wstring path = FileNameText(root + name);
        ASSERT_EQ(ToFileSystemPath(path)->native(), root + name);

        const ScreenScale scale = ScreenScale::ForScreen(1920, 1080);
        FakeListView list;
        CEventTable table(scale);
        table.AttachList(&list);
        const std::unique_ptr<IFileSystem> files = NewNativeFileSystem();
        const LoadResult loaded = ReadEventFile(*files, path, table);
        EXPECT_EQ(loaded.status, LoadStatus::Ok);
        EXPECT_EQ(table.Count(), 2);

        const std::string savedName = name + "-saved";
        EXPECT_EQ(WriteEventFile(*files, FileNameText(root + savedName), table).status, SaveStatus::Ok);
        EXPECT_EQ(folder.Read(std::filesystem::path(savedName)), recording);
        std::filesystem::remove(folder.Path(source));
        std::filesystem::remove(folder.Path(std::filesystem::path(savedName)));
        EXPECT_EQ(folder.Names(), std::set<std::filesystem::path>{});
    }
}
#endif

}  // namespace
}  // namespace tappadoo
