/*
 * Exercises reading, writing, folder handling and zip extraction against real temporary folders.
 * The fixture supplies _files, a resource folder in which relative names are looked up, and a
 * separate writable folder. Tests plant files directly on disk, call _files, and then inspect the
 * disk again with helpers that do not go through it. Several tests change state of the whole
 * process, such as the umask, the file size limit or the singleton, and put it back or renew it so
 * that later tests are not affected.
 */
#include "FilesTestSupport.h"

#include "engine/files/Data.h"
#include "engine/system/Device.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gx {
namespace {

using gx::test::fileExists;
using gx::test::FilesTest;
using gx::test::readFile;
using gx::test::TempDir;

using FileUtilsReadTest = FilesTest;
using FileUtilsWriteTest = FilesTest;
using FileUtilsZipTest = FilesTest;

TEST_F(FileUtilsReadTest, WholeFiles) {
    _resources.write("data/blob.bin", std::string("\x01\x00\x02", 3));
    Data data = _files->getDataFromFile("data/blob.bin");
    ASSERT_EQ(data.getSize(), 3);
    EXPECT_EQ(0, memcmp(data.getBytes(), "\x01\x00\x02", 3));

    // The explicit length keeps the zero byte and what follows in the file. Reading it as a string
    // stops at that zero, whereas getDataFromFile() above keeps its zero byte.
    _resources.write("text.txt", std::string("ab\0cd", 5));
    EXPECT_EQ(_files->getStringFromFile("text.txt"), "ab");
    const std::string absolute = _resources.write("plain.txt", "hello");
    EXPECT_EQ(_files->getStringFromFile(absolute), "hello");
}

TEST_F(FileUtilsReadTest, EmptyMissingAndUnreadableAllReadAsNothing) {
    _resources.write("empty.txt", "");
    _resources.makeDir("folder");
    // An empty file, a missing one, an empty name and a folder give the same results, so callers
    // cannot tell them apart by these calls.
    for (const char* name : {"empty.txt", "missing.txt", "", "folder"}) {
        EXPECT_TRUE(_files->getDataFromFile(name).isNull()) << name;
        EXPECT_EQ(_files->getStringFromFile(name), "") << name;
        // The odd start value shows that the size is set to 0 on failure rather than left alone.
        ssize_t size = 99;
        EXPECT_EQ(_files->getFileData(name, "rb", &size), nullptr) << name;
        EXPECT_EQ(size, 0) << name;
    }
}

TEST_F(FileUtilsReadTest, GetFileData) {
    _resources.write("f.bin", "12345");
    ssize_t size = 0;
    unsigned char* bytes = _files->getFileData("f.bin", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(0, memcmp(bytes, "12345", 5));
    // The returned buffer belongs to the caller and is released with free().
    free(bytes);
}

TEST_F(FileUtilsReadTest, FileSize) {
    _resources.write("sized.bin", std::string(1234, 'x'));
    EXPECT_EQ(_files->getFileSize("sized.bin"), 1234);
    EXPECT_EQ(_files->getFileSize("unknown.bin"), 0);
    // The results differ because a relative name that cannot be resolved gives 0, while an
    // absolute name is taken as it is and its missing file gives -1.
    EXPECT_EQ(_files->getFileSize(_resources.path() + "unknown.bin"), -1);
}

TEST_F(FileUtilsWriteTest, WritesAndOverwrites) {
    const std::string path = _writable.file("save.dat");
    EXPECT_TRUE(_files->writeStringToFile("first", path));
    EXPECT_EQ(readFile(path), "first");
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>("second!"), 7);
    EXPECT_TRUE(_files->writeDataToFile(data, path));
    EXPECT_EQ(readFile(path), "second!");
    // Writing nothing counts as a success and leaves an empty file; the old content must not
    // survive.
    EXPECT_TRUE(_files->writeStringToFile("", path));
    EXPECT_TRUE(fileExists(path));
    EXPECT_EQ(readFile(path), "");
    // Nothing but the target is left in the folder.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(_writable.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsWriteTest, ReplacedFileKeepsItsPermissions) {
    const std::string path = _writable.write("private.sav", "old");
    // The mode is narrower than what a new file usually gets, so a write that puts a fresh file in
    // place of the old one must carry the permissions over.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(_files->writeStringToFile("new", path));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileUtilsWriteTest, PrivateWritesAreTheOwnersAloneWhateverWasThere) {
    // Under this mask a file made with the usual 0666 would come out as 0644, so a result of 0600
    // must come from the private write itself. The mask belongs to the whole process and is put
    // back at the end.
    const mode_t oldMask = umask(022);
    auto modeOf = [](const std::string& path) {
        struct stat info {};
        // A failed stat gives -1, which no real mode can equal.
        return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    };
    Data data;
    const unsigned char bytes[] = {'t', 'o', 'k'};
    data.copy(bytes, sizeof bytes);
    const std::string fresh = _writable.file("tokens.new");
    ASSERT_TRUE(_files->writePrivateDataToFile(data, fresh));
    EXPECT_EQ(modeOf(fresh), 0600);
    EXPECT_EQ(readFile(fresh), "tok");
    const std::string open = _writable.write("tokens.old", "old");
    // This is the opposite of the ordinary write, which keeps the mode of the old file: here the
    // wider 0644 must be narrowed.
    ASSERT_EQ(chmod(open.c_str(), 0644), 0);
    ASSERT_TRUE(_files->writePrivateDataToFile(data, open));
    EXPECT_EQ(modeOf(open), 0600) << "a file others could read is replaced by a private one";
    EXPECT_EQ(readFile(open), "tok");
    umask(oldMask);
}

TEST_F(FileUtilsWriteTest, MissingFolderOrFolderTargetFails) {
    EXPECT_FALSE(_files->writeStringToFile("x", _writable.file("no/such/dir/f.txt")));
    // The failed write must not leave the first of the missing folders behind.
    EXPECT_FALSE(fileExists(_writable.file("no")));
    _writable.makeDir("adir");
    EXPECT_FALSE(_files->writeStringToFile("x", _writable.file("adir")));
    EXPECT_FALSE(_files->writeStringToFile("x", ""));
}

// A write that fails half way (here: the process may not grow files beyond
// 4 KiB) reports false and leaves the old file whole, with no stray files.
TEST_F(FileUtilsWriteTest, FailedWriteLeavesTheOldFileIntact) {
    const std::string path = _writable.file("profile.sav");
    ASSERT_TRUE(_files->writeStringToFile("old content", path));

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a file grows past the limit. Ignored, it lets
    // the write call fail with an error that can be reported.
    void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowering just the soft limit lets the process raise it again afterwards without special
    // rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = _files->writeStringToFile(std::string(100000, 'n'), path);
    // The limit and the handler are restored before the checks, so that a failing check and later
    // tests run under normal conditions.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(path), "old content");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(_writable.path())) {
        (void)e;
        ++entries;
    }
    // One entry means that the partly written temporary is gone as well.
    EXPECT_EQ(entries, 1);
}

// The process id of a child that has already exited (and been reaped).
pid_t deadProcessId() {
    const pid_t child = fork();
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // process.
    if (child == 0) _exit(0);
    int status = 0;
    // Until it is waited for, an exited child still holds its process id and would look alive to a
    // probe by id.
    waitpid(child, &status, 0);
    return child;
}

// Temporaries of saves whose process died (a crash, a kill) are removed when
// the writable folder is opened; those of live processes and every other
// file stay.
TEST_F(FileUtilsWriteTest, StaleTemporariesOfDeadProcessesAreRemoved) {
    const std::string dead = std::to_string(deadProcessId());
    const std::string self = std::to_string(getpid());
    struct Entry {
        std::string name;
        bool stays;
    };
    // A temporary is named after its target, then ".tmp-", the process id, "-" and a number. The
    // last four entries each break one part of that pattern and so must stay, even where they hold
    // the dead id.
    const std::vector<Entry> entries = {
        {"save.plist.tmp-" + dead + "-0", false},
        {"UserDefaults.plist.tmp-" + dead + "-17", false},
        {"save.plist", true},
        {"save.plist.tmp-" + self + "-3", true}, // this process may be writing it now
        {"save.plist.tmp-1-0", true},            // process 1 always lives
        {"save.plist.tmp-" + dead + "-x", true},
        {"save.plist.tmp-" + dead, true},
        {"notes.tmp-abc", true},
        {"tmp-" + dead + "-1", true},
    };
    auto plant = [&](const TempDir& dir) {
        for (const Entry& e : entries) dir.write(e.name, "partial");
        // The name fits the pattern with a dead id, but it is a folder, and the clean-up takes
        // files alone.
        dir.makeDir("folder.tmp-" + dead + "-2");
    };
    auto check = [&](const TempDir& dir) {
        for (const Entry& e : entries) EXPECT_EQ(fileExists(dir.file(e.name)), e.stays) << e.name;
        EXPECT_TRUE(fileExists(dir.file("folder.tmp-" + dead + "-2")));
    };

    TempDir chosen;
    plant(chosen);
    _files->setWritablePath(chosen.path());
    EXPECT_EQ(_files->getWritablePath(), chosen.path());
    check(chosen);

    // The default folder (here the --data-dir override) is cleaned on first use.
    TempDir dataDir;
    plant(dataDir);
    const std::string oldOverride = Device::getDataDirOverride();
    // A new instance is needed because the fixture has already given this one a writable folder,
    // which would hide the default. The old pointer is invalid from here until _files is set
    // again.
    FileUtils::destroyInstance();
    FileUtilsLinux::setDataDirectory(dataDir.path());
    _files = FileUtils::getInstance();
    ASSERT_NE(_files, nullptr);
    // Asking for the path is the first use that triggers the clean-up, so it must happen while the
    // override is still in place.
    const std::string used = _files->getWritablePath();
    // The override is static and would carry over into later tests.
    FileUtilsLinux::setDataDirectory(oldOverride);
    EXPECT_EQ(used, dataDir.path());
    check(dataDir);
}

TEST_F(FileUtilsWriteTest, CreateDirectory) {
    const std::string deep = _writable.path() + "a/b/c";
    // The missing parents a and a/b are created on the way.
    EXPECT_TRUE(_files->createDirectory(deep));
    EXPECT_TRUE(_files->isDirectoryExist(deep));
    EXPECT_TRUE(_files->createDirectory(deep)); // already there
    EXPECT_TRUE(_files->createDirectory(_writable.path() + "a/new/"));
    EXPECT_TRUE(_files->isDirectoryExist(_writable.path() + "a/new"));
    _writable.write("plainfile", "x");
    // A plain file stands where a parent folder is needed, so nothing can be created below it.
    EXPECT_FALSE(_files->createDirectory(_writable.path() + "plainfile/sub"));
}

TEST_F(FileUtilsWriteTest, RemoveDirectoryInProcess) {
    _writable.write("tree/a.txt", "a");
    _writable.write("tree/sub/b.txt", "b");
    _writable.makeDir("tree/sub/empty");
    // A symbolic link inside the tree is removed itself; its target survives.
    TempDir outside;
    const std::string kept = outside.write("keep.txt", "keep");
    // The link leads to a whole folder, so a removal that followed it would delete keep.txt.
    ASSERT_EQ(symlink(outside.path().c_str(), _writable.file("tree/link").c_str()), 0);

    // A path without the final slash is refused before anything is touched, as the file check
    // below shows.
    EXPECT_FALSE(_files->removeDirectory(_writable.path() + "tree")); // no trailing "/"
    EXPECT_TRUE(fileExists(_writable.file("tree/a.txt")));

    EXPECT_TRUE(_files->removeDirectory(_writable.path() + "tree/"));
    EXPECT_FALSE(fileExists(_writable.file("tree")));
    EXPECT_EQ(readFile(kept), "keep");
    EXPECT_FALSE(_files->removeDirectory(_writable.path() + "tree/")); // gone already
}

// Names that would mean something to a shell are just names.
TEST_F(FileUtilsWriteTest, RemoveDirectoryWithShellCharacters) {
    const std::string victim = _writable.write("victim.txt", "still here");
    // If the path were put into a shell command, even inside double quotes, the $(...) part would
    // run and delete the victim. The victim's path holds slashes, so this name is really a chain
    // of nested folders, and the call removes the innermost one.
    const std::string name = "odd \"$(rm -f " + victim + ")\" `x` ; ' dir/";
    _writable.write(name + "f.txt", "f");
    EXPECT_TRUE(_files->removeDirectory(_writable.path() + name));
    EXPECT_FALSE(fileExists(_writable.path() + name));
    EXPECT_EQ(readFile(victim), "still here");
}

TEST_F(FileUtilsWriteTest, RemoveAndRenameFiles) {
    const std::string a = _writable.write("a.txt", "A");
    // This form takes a folder and two names within it; the next one takes two full paths.
    EXPECT_TRUE(_files->renameFile(_writable.path(), "a.txt", "b.txt"));
    EXPECT_FALSE(fileExists(a));
    EXPECT_EQ(readFile(_writable.file("b.txt")), "A");
    EXPECT_TRUE(_files->renameFile(_writable.file("b.txt"), _writable.file("c.txt")));
    // b.txt was renamed away one line earlier, so a missing source is reported as a failure.
    EXPECT_FALSE(_files->renameFile(_writable.file("b.txt"), _writable.file("d.txt")));
    EXPECT_TRUE(_files->removeFile(_writable.file("c.txt")));
    EXPECT_FALSE(_files->removeFile(_writable.file("c.txt")));
}

// ---- zip archives

struct ZipEntry {
    std::string name;
    std::string content;
};

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// marks the test as failed, but the calling test carries on.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const ZipEntry& e : entries) {
        zip_fileinfo info;
        // minizip takes the date and attributes of the entry from this struct, so it must not be
        // left unset.
        memset(&info, 0, sizeof(info));
        ASSERT_EQ(zipOpenNewFileInZip(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, e.content.data(), static_cast<unsigned>(e.content.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Rewrites the uncompressed size of every entry, in the local headers and
// the central directory alike.
void patchDeclaredSize(const std::string& path, int delta) {
    std::string bytes = readFile(path);
    auto patch = [&](size_t at) {
        uint32_t v;
        // The field may lie at an unaligned address, hence the copy. Zip stores it low byte first,
        // so this direct copy relies on a little-endian host.
        memcpy(&v, &bytes[at], 4);
        // The sum is made in 64 bits so that neither a negative nor a very large delta overflows
        // on the way.
        v = static_cast<uint32_t>(static_cast<int64_t>(v) + delta);
        memcpy(&bytes[at], &v, 4);
    };
    // Headers are found by their signatures. The size lies 22 bytes into a local header and 24
    // into a central one, so it ends at byte 28 at the latest, and the loop bound keeps it inside
    // the buffer.
    for (size_t i = 0; i + 30 < bytes.size(); ++i) {
        if (memcmp(&bytes[i], "PK\x03\x04", 4) == 0)
            patch(i + 22);
        else if (memcmp(&bytes[i], "PK\x01\x02", 4) == 0)
            patch(i + 24);
    }
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string zipEntry(FileUtils* files, const std::string& zip, const std::string& name, bool* ok) {
    // The odd start value shows that a failed call sets the size to 0.
    ssize_t size = 77;
    unsigned char* bytes = files->getFileDataFromZip(zip, name, &size);
    *ok = bytes != nullptr;
    // Both a missing and an empty entry give an empty string here; ok, taken from the pointer, is
    // what tells them apart.
    if (bytes == nullptr) {
        EXPECT_EQ(size, 0);
        return std::string();
    }
    std::string content(reinterpret_cast<char*>(bytes), static_cast<size_t>(size));
    free(bytes);
    return content;
}

TEST_F(FileUtilsZipTest, ReadsEntries) {
    // Equal letters shrink to a small fraction when deflated, so a reader that mistook the
    // compressed size for the content size would fail.
    const std::string big(200000, 'z');
    const std::string zip = _writable.file("pack.zip");
    writeZip(zip, {{"a.txt", "alpha"}, {"dir/b.bin", big}, {"empty", ""}});
    bool ok = false;
    EXPECT_EQ(zipEntry(_files, zip, "a.txt", &ok), "alpha");
    EXPECT_TRUE(ok);
    EXPECT_EQ(zipEntry(_files, zip, "dir/b.bin", &ok), big);
    EXPECT_TRUE(ok);
    EXPECT_EQ(zipEntry(_files, zip, "empty", &ok), "");
    // An empty entry is found and still gets a buffer, unlike an empty file read from disk, which
    // gives null.
    EXPECT_TRUE(ok);
    zipEntry(_files, zip, "A.TXT", &ok); // names are case-sensitive
    EXPECT_FALSE(ok);
    zipEntry(_files, zip, "missing", &ok);
    EXPECT_FALSE(ok);
    zipEntry(_files, "", "a.txt", &ok);
    EXPECT_FALSE(ok);
    zipEntry(_files, _writable.file("nope.zip"), "a.txt", &ok);
    EXPECT_FALSE(ok);
    // This file exists and can be opened, but holds no zip structure, which is a different failure
    // from the missing archive above.
    const std::string notZip = _writable.write("fake.zip", std::string(500, 'q'));
    zipEntry(_files, notZip, "a.txt", &ok);
    EXPECT_FALSE(ok);
}

TEST_F(FileUtilsZipTest, EntryWhoseDeclaredSizeLiesIsRefused) {
    // The entry has 43 bytes, so it claims 143, then 40, then 2147418155. The last is just below
    // the largest signed 32-bit value, so it still looks like a valid positive size.
    for (int delta : {+100, -3, +0x7FFF0000}) {
        const std::string zip = _writable.file("lying" + std::to_string(delta) + ".zip");
        writeZip(zip, {{"entry.txt", "the quick brown fox jumps over the lazy dog"}});
        patchDeclaredSize(zip, delta);
        // Starts as true so that the check passes just when the helper has set it to false.
        bool ok = true;
        zipEntry(_files, zip, "entry.txt", &ok);
        EXPECT_FALSE(ok) << delta;
    }
}

TEST_F(FileUtilsZipTest, CorruptCompressedDataIsRefused) {
    const std::string zip = _writable.file("corrupt.zip");
    std::string content;
    // Multiplying by 7919 mixes the digits, which keeps the compressed data longer than the
    // stretch damaged below.
    for (int i = 0; i < 5000; ++i) content += std::to_string(i * 7919 % 1000);
    writeZip(zip, {{"c.txt", content}});
    std::string bytes = readFile(zip);
    // The local header takes 30 bytes and the name "c.txt" 5 more, so byte 60 lies inside the
    // compressed data. The headers stay intact: the entry is found, and the failure comes from
    // unpacking it.
    for (size_t i = 60; i < 200; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    FILE* f = fopen(zip.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    bool ok = true;
    zipEntry(_files, zip, "c.txt", &ok);
    EXPECT_FALSE(ok);
}

} // namespace
} // namespace gx
